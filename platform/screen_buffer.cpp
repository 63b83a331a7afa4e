/*
 * Edits a ScreenBuffer in place, clearing it, writing text at the cursor and reading text back.
 * Each change marks the rows it touched and sets the buffer-wide dirty flag, so a presenter sends
 * only those rows.
 */
#include "platform/screen_buffer.h"

namespace visor {

void markAllDirty(ScreenBuffer& screen) {
  screen.dirtyRows.fill(true);
  screen.dirty = true;
}

void clearScreen(ScreenBuffer& screen) {
  screen.cells.fill(Cell{' ', attribute::grey});
  screen.cursor = Coord{0, 0};
  markAllDirty(screen);
}

void writeAtCursor(ScreenBuffer& screen, const char* text, std::uint32_t count) {
  int column = screen.cursor.column;
  int row = screen.cursor.row;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (column >= ScreenBuffer::width) {
      column = 0;
      ++row;
    }
    // A write past the last row, or from a negative cursor, drops the rest of the text, and the
    // cursor stays where writing stopped.
    if (row < 0 || row >= ScreenBuffer::height || column < 0) break;
    screen.at(column, row) = Cell{text[i], screen.currentAttribute};
    screen.dirtyRows[static_cast<std::size_t>(row)] = true;
    ++column;
  }
  screen.dirty = true;
  screen.cursor = Coord{static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
}

// Stops at the right edge rather than wrapping, so fewer than count characters may come back.
std::string textAt(const ScreenBuffer& screen, int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count && column + i < ScreenBuffer::width; ++i)
    text += screen.at(column + i, row).character;
  return text;
}

}  // namespace visor
