#pragma once

#include "platform/console/screen_buffer.h"

namespace visor {

enum class Glyph {
  Character,  // the cell's own character
  Horizontal,
  Vertical,
  UpperLeft,
  UpperRight,
  LowerLeft,
  LowerRight,
};

// How a terminal shows a cell whose attribute carries grid-line flags. A
// cell-by-cell reading would give the frame no bottom corners (the bottom
// row carries only top lines), so the cell above decides those.
Glyph glyphForCell(const ScreenBuffer& screen, int column, int row);

// Whether a display must draw `row` again: its cells changed, or those of
// the row above, which decide its corners.
bool rowNeedsRedraw(const ScreenBuffer& screen, int row);

}  // namespace visor
