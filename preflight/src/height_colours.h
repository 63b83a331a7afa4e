#pragma once

#include "findings.h"
#include "rgb_image.h"

namespace visor::preflight {

// Low heights dark violet, high ones yellow, on a straight line in RGB, so
// that a mean of positions on the ramp has the mean colour.
Rgb rampColour(double t);

// The heights the colours run over, lowest to highest.
struct ColourScale {
  double low = 0.0;
  double high = 1.0;

  double position(double z) const { return (z - low) / (high - low); }
};

// The range of the heights drawn, widened about its middle to a millimetre
// at least: one layer comes out mid-ramp, and heights that differ by a
// rounding (0.3 beside 0.30000000000000004) in one colour, rather than at
// either end of the ramp.
ColourScale colourScaleOf(const ValueRange& heights);

}  // namespace visor::preflight
