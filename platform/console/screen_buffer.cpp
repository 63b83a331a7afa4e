/*
 * Holds a fixed grid of console cells with a cursor and per-row dirty flags: clearing and writing
 * change cells and mark their rows, and a display later redraws only the marked rows and resets
 * the flags.
 */
#include "platform/console/screen_buffer.h"

#include <algorithm>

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
  // The main thread echoes every line this way right after its reply, so
  // each row's run is one plain loop, with nothing reloaded per cell.
  const std::uint16_t attribute = screen.currentAttribute;
  int column = screen.cursor.column;
  int row = screen.cursor.row;
  std::uint32_t written = 0;
  while (written < count) {
    // Wrapping happens here, before a run, so text ending exactly at the right edge leaves the
    // cursor at column width on the same row; for example, five bytes from (118,3) fill columns
    // 118 and 119, wrap, and end at (3,4).
    if (column >= ScreenBuffer::width) {
      column = 0;
      ++row;
    }
    // Past the last row nothing scrolls: the remaining bytes are dropped.
    if (row < 0 || row >= ScreenBuffer::height || column < 0) break;
    auto run = std::min(count - written, static_cast<std::uint32_t>(ScreenBuffer::width - column));
    Cell* cells = &screen.at(column, row);
    for (std::uint32_t i = 0; i < run; ++i) cells[i] = Cell{text[written + i], attribute};
    screen.dirtyRows[static_cast<std::size_t>(row)] = true;
    column += static_cast<int>(run);
    written += run;
  }
  screen.dirty = true;
  screen.cursor = Coord{static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
}

std::string textAt(const ScreenBuffer& screen, int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count && column + i < ScreenBuffer::width; ++i) text += screen.at(column + i, row).character;
  return text;
}

}  // namespace visor
