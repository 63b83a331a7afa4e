#pragma once

#include <cstdint>

#include "platform/console/screen_buffer.h"

namespace visor {

// The two fields of a CHAR_INFO, without windows.h so that the mapping is
// tested on every platform.
struct Win32CharInfo {
  char asciiChar = ' ';
  std::uint16_t attributes = 0;
};

// What WriteConsoleOutputA gets for a cell. With code page 28591 every byte
// is one character, so the byte goes as it is. Of the attribute, the colour
// bits and the three grid-line flags go; the other flags (double-byte
// halves, reverse video, underscore) would change how the cell shows.
Win32CharInfo charInfoForCell(const Cell& cell);

}  // namespace visor
