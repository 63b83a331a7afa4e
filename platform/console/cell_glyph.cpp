/*
 * Picks the box-drawing glyph for a cell from its grid-line flags, and tells a display which rows
 * to draw again.
 */
#include "platform/console/cell_glyph.h"

namespace visor {

Glyph glyphForCell(const ScreenBuffer& screen, int column, int row) {
  std::uint16_t flags = screen.at(column, row).attribute;
  bool top = (flags & attribute::gridTop) != 0;
  bool left = (flags & attribute::gridLeft) != 0;
  bool right = (flags & attribute::gridRight) != 0;
  if (top && left) return Glyph::UpperLeft;
  if (top && right) return Glyph::UpperRight;
  // A top-only line under a cell with a left or right line is a bottom corner of the frame; row 0
  // has nothing above, so it stays Horizontal.
  if (top) {
    std::uint16_t above = row > 0 ? screen.at(column, row - 1).attribute : 0;
    if ((above & attribute::gridLeft) != 0) return Glyph::LowerLeft;
    if ((above & attribute::gridRight) != 0) return Glyph::LowerRight;
    return Glyph::Horizontal;
  }
  if (left || right) return Glyph::Vertical;
  return Glyph::Character;
}

bool rowNeedsRedraw(const ScreenBuffer& screen, int row) {
  auto index = static_cast<std::size_t>(row);
  return screen.dirtyRows[index] || (row > 0 && screen.dirtyRows[index - 1]);
}

}  // namespace visor
