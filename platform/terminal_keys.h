#pragma once

#include <cstdint>

namespace visor {

// The virtual-key code for a key as curses reports it (a byte, or a KEY_*
// code once curses has decoded the terminal's escape sequence).
std::uint16_t virtualKeyFromCurses(int key);

}  // namespace visor
