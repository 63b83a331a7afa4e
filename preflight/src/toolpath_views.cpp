#include "toolpath_views.h"

#include <cmath>

namespace visor::preflight {

namespace {

// A coordinate a kilometre out is a typing slip, not a print; drawing it
// would squash the real toolpath into a dot.
bool plausible(const Point3& point) {
  constexpr double kLimit = 1.0e6;
  return std::fabs(point.x) < kLimit && std::fabs(point.y) < kLimit && std::fabs(point.z) < kLimit;
}

}  // namespace

void ToolpathViews::extruded(const Point3& from, const Point3& to) {
  if (!plausible(from) || !plausible(to)) return;
  if (const auto squeeze = heights_.takeIn(to.z)) {
    const Rgb towards = rampColour(squeeze->towards);
    top_.recolour(squeeze->keep, towards);
    front_.recolour(squeeze->keep, towards);
  }
  const Rgb colour = rampColour(heights_.position(to.z));
  top_.addSegment(from.x, from.y, to.x, to.y, colour);
  front_.addSegment(from.x, from.z, to.x, to.z, colour);
}

}  // namespace visor::preflight
