/*
 * Maps heights to colours: colourScaleOf picks the span of heights, ColourScale::position places a
 * height on it, and rampColour turns that position into a colour.
 */
#include "height_colours.h"

#include <algorithm>

namespace visor::preflight {

Rgb rampColour(double t) {
  constexpr Rgb low{0.267, 0.005, 0.329};
  constexpr Rgb high{0.993, 0.906, 0.144};
  t = std::clamp(t, 0.0, 1.0);
  return {low.r + (high.r - low.r) * t, low.g + (high.g - low.g) * t, low.b + (high.b - low.b) * t};
}

ColourScale colourScaleOf(const ValueRange& heights) {
  constexpr double minimumSpan = 1.0;
  if (!heights.seen) return {0.0, minimumSpan};
  if (heights.max - heights.min >= minimumSpan) return {heights.min, heights.max};
  // Each end is halved before adding, so huge heights cannot overflow; 0.3 to 0.3 becomes 0.2 to
  // 0.8.
  const double middle = heights.min / 2.0 + heights.max / 2.0;
  return {middle - minimumSpan / 2.0, middle + minimumSpan / 2.0};
}

}  // namespace visor::preflight
