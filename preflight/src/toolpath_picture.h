#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "toolpath_views.h"

namespace visor::preflight {

struct PictureLayout {
  int width = 1200;
  int height = 600;
  std::string title;
  double bedDiameter = 0.0;  // the printer's round bed around (0, 0); 0 for none
};

// Takes the picture's bytes in order; false stops the picture.
using PictureBytes = std::function<bool(const unsigned char* data, std::size_t size)>;

// Draws the top view and the front view side by side, coloured by height,
// with millimetre axes, and hands them to `out` as PNG. Returns the reason
// when the picture cannot be made or `out` refused it, else an empty
// string. Strokes what the views still hold unstroked first.
std::string writeToolpathPicture(ToolpathViews& views, const PictureBytes& out, const PictureLayout& layout);

}  // namespace visor::preflight
