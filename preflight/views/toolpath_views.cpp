#include "preflight/views/toolpath_views.h"

#include <cmath>

namespace visor::preflight {

namespace {

// A coordinate a kilometre out is a typing slip, not a print; drawing it
// would squash the real toolpath into a dot.
bool plausible(const Point3& point) {
  constexpr double limit = 1.0e6;
  return std::fabs(point.x) < limit && std::fabs(point.y) < limit && std::fabs(point.z) < limit;
}

// What a view's moves may cost, in pixels: a start worth some 40 ms, then
// so much per byte of the file, which keeps drawing within a few times
// the reading's cost. Real files stay below: visor's costs 0.03 a byte,
// a box 200 mm wide and 100 mm high with straight walls and infill 32
// million pixels in 2.2 MB. Long moves crammed into few bytes overrun it,
// and coarsen the view: its pixels double, and each later move costs half.
constexpr std::uint64_t firstSteps = std::uint64_t{1} << 25;
constexpr std::uint64_t stepsPerByte = 8;

}  // namespace

void ToolpathViews::extruded(const Point3& from, const Point3& to, std::uint64_t bytesSoFar) {
  if (!plausible(from) || !plausible(to)) return;
  if (const auto before = heights_.takeIn(to.z)) {
    const auto codeNow = [&](std::uint16_t code) { return heights_.recode(*before, code); };
    top_.recode(codeNow);
    front_.recode(codeNow);
  }
  const std::uint16_t code = heights_.codeOf(to.z);
  const std::uint64_t allowed = firstSteps + stepsPerByte * bytesSoFar;
  const auto draw = [&](ViewRaster& view, std::uint64_t& spent, double u0, double v0, double u1, double v1) {
    spent += view.addLine(u0, v0, u1, v1, code);
    if (spent > allowed) {
      // Over by one move at most, as it was within before it.
      view.coarsen();
      spent = allowed;
    }
  };
  draw(top_, topSpent_, from.x, from.y, to.x, to.y);
  draw(front_, frontSpent_, from.x, from.z, to.x, to.z);
}

}  // namespace visor::preflight
