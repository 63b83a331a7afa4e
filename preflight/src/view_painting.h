#pragma once

#include "height_codes.h"
#include "height_colours.h"
#include "rgb_image.h"
#include "view_raster.h"

namespace visor::preflight {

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
