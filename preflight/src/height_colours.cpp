#include "height_colours.h"

#include <algorithm>

namespace visor::preflight {

Rgb rampColour(double t) {
  constexpr Rgb kLow{0.267, 0.005, 0.329};
  constexpr Rgb kHigh{0.993, 0.906, 0.144};
  t = std::clamp(t, 0.0, 1.0);
  return {kLow.r + (kHigh.r - kLow.r) * t, kLow.g + (kHigh.g - kLow.g) * t, kLow.b + (kHigh.b - kLow.b) * t};
}

std::optional<HeightScale::Squeeze> HeightScale::takeIn(double z) {
  const bool first = !heights_.seen;
  heights_.include(z);
  if (first) {
    // About a thin layer: a print of one height comes out mid-ramp, and the
    // first layer of a taller one near the ramp's low end.
    low_ = z - 0.05;
    high_ = z + 0.05;
    return std::nullopt;
  }
  if (z >= low_ && z <= high_) return std::nullopt;
  // Slack beyond z spares a re-map for every new layer.
  constexpr double kSlack = 1.25;
  const double oldLow = low_;
  const double oldSpan = high_ - low_;
  if (z > high_) {
    high_ = low_ + (z - low_) * kSlack;
  } else {
    low_ = high_ - (high_ - z) * kSlack;
  }
  const double span = high_ - low_;
  const double keep = oldSpan / span;
  return Squeeze{keep, (oldLow - low_) / span / (1.0 - keep)};
}

}  // namespace visor::preflight
