#pragma once

#include <cstdint>
#include <span>

namespace visor {

// The keypad in application mode (ESC O and a letter, which smkx turns on)
// sends sequences that some terminfo entries do not name at all and others
// name as keys of another meaning (kb2, the centre key, reads as Clear). So
// curses is told every one of them, as key code keypadKeyBase + its index
// here; the codes lie far above those curses gives keys of its own.
struct KeypadSequence {
  const char* sequence;
  std::uint16_t virtualKey;
};
inline constexpr int keypadKeyBase = 0x1000;
std::span<const KeypadSequence> keypadSequences();

// The virtual-key code for a key as curses reports it (a byte, or a KEY_*
// code once curses has decoded the terminal's escape sequence).
std::uint16_t virtualKeyFromCurses(int key);

}  // namespace visor
