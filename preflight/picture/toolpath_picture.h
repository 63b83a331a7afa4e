#pragma once

#include <string>

#include "platform/png_encoder.h"
#include "preflight/picture/rgb_image.h"
#include "preflight/views/toolpath_views.h"

namespace visor::preflight {

struct PictureLayout {
  int width = 1200;
  int height = 600;
  std::string title;
  double bedDiameter = 0.0;  // the printer's round bed around (0, 0); 0 for none
};

// The top view and the front view side by side, coloured by height, with
// millimetre axes and the colours' height scale. Widens the views' lines
// in place, so it draws a set of views once.
RgbImage drawToolpathPicture(ToolpathViews& views, const PictureLayout& layout);

// The picture as PNG, its bytes handed to `out` in order. Returns why it
// could not be made or `out` refused it, or an empty string.
std::string writeToolpathPicture(ToolpathViews& views, const ByteSink& out, const PictureLayout& layout);

}  // namespace visor::preflight
