#pragma once

#include "preflight/gcode/findings.h"
#include "preflight/picture/rgb_image.h"
#include "preflight/views/height_codes.h"
#include "preflight/views/view_raster.h"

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

// Where a view goes in the picture: a rectangle of whole pixels whose
// bottom left corner is the point (uMin, vMin), at `scale` pixels per mm.
struct PanelPlace {
  int left = 0, top = 0, width = 0, height = 0;
  double uMin = 0.0, vMin = 0.0;
  double scale = 1.0;
};

// Paints `raster` into its panel of `image`: its lines widened to a
// nozzle's width (one pixel of the panel at least), each height in its
// colour on `colours`, and each pixel of the panel the mean of the part of
// the raster it covers over the white below. Widens the raster's lines in
// place. Costs about the raster's pixels times the lines' width, whatever
// the number of moves drawn.
void paintView(ViewRaster& raster, const HeightCodes& codes, const ColourScale& colours, const PanelPlace& panel,
               RgbImage& image);

}  // namespace visor::preflight
