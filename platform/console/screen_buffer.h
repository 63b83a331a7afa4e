#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/console.h"

namespace visor {

struct Cell {
  char character = ' ';
  std::uint16_t attribute = attribute::grey;
};

// The cells of a console screen buffer, its cursor and current attribute.
// Writes behave as the Windows console's: they start at the cursor, wrap at
// the right edge and leave the cursor after the last character.
struct ScreenBuffer {
  static constexpr int width = 120;
  static constexpr int height = 25;

  std::array<Cell, width * height> cells{};
  Coord cursor{};
  std::uint16_t currentAttribute = attribute::grey;
  bool cursorVisible = true;
  // Rows changed since the last time a display took them.
  std::array<bool, height> dirtyRows{};
  bool dirty = false;

  Cell& at(int column, int row) { return cells[static_cast<std::size_t>(row * width + column)]; }
  const Cell& at(int column, int row) const { return cells[static_cast<std::size_t>(row * width + column)]; }
};

void clearScreen(ScreenBuffer& screen);
void writeAtCursor(ScreenBuffer& screen, const char* text, std::uint32_t count);
void markAllDirty(ScreenBuffer& screen);
// The characters of `count` cells from (column, row), for tests and displays.
std::string textAt(const ScreenBuffer& screen, int column, int row, int count);

}  // namespace visor
