#pragma once

#include <string>

#include "toolpath_views.h"

namespace visor::preflight {

struct PictureLayout {
  int width = 1200;
  int height = 600;
  std::string title;
  double bedDiameter = 0.0;  // the printer's round bed around (0, 0); 0 for none
};

// Draws the top view and the front view side by side, coloured by height,
// with millimetre axes, and writes them to `path` as PNG. Returns the
// reason when the file cannot be written, else an empty string. Strokes
// what the views still hold unstroked first.
std::string writeToolpathPicture(ToolpathViews& views, const std::string& path, const PictureLayout& layout);

}  // namespace visor::preflight
