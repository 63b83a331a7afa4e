#pragma once

#include <cstdint>

#include "platform/console.h"
#include "platform/console/screen_buffer.h"

namespace visor {

// The Windows console's values, translated to and from the console
// contract. Plain fields stand for its structures, without windows.h, so
// that every build compiles and tests the translations.

// The two fields of a CHAR_INFO.
struct Win32CharInfo {
  char asciiChar = ' ';
  std::uint16_t attributes = 0;
};

// What WriteConsoleOutputA gets for a cell. With code page 28591 every byte
// is one character, so the byte goes as it is. Of the attribute, the colour
// bits and the three grid-line flags go; the other flags (double-byte
// halves, reverse video, underscore) would change how the cell shows.
Win32CharInfo charInfoForCell(const Cell& cell);

// An INPUT_RECORD as ReadConsoleInputA gives it. The key fields are read
// from the record's union whatever the event: only a key event gives them
// a meaning, and the translation decides.
struct Win32InputFields {
  std::uint16_t eventType = 0;
  std::int32_t keyDown = 0;  // a BOOL: any value but 0 is true
  std::uint16_t virtualKeyCode = 0;
};

InputRecord inputRecordFromWin32(const Win32InputFields& fields);

// The console control events, as a handler installed with
// SetConsoleCtrlHandler receives them.
namespace control_event {
inline constexpr std::uint32_t ctrlC = 0;
inline constexpr std::uint32_t ctrlBreak = 1;
inline constexpr std::uint32_t close = 2;
inline constexpr std::uint32_t logoff = 5;
inline constexpr std::uint32_t shutdown = 6;
}  // namespace control_event

// The exit code a control event asks for: 128 plus the signal that a
// terminal would send for it. Ctrl+C is SIGINT (130); Ctrl+Break, the
// console's second interrupt key, is SIGQUIT (131) as Ctrl+\ is; closing
// the window is SIGHUP (129); logoff and shutdown are SIGTERM (143). 0 for
// any other event, which the tool leaves to the next handler.
int exitCodeForControlEvent(std::uint32_t event);

// A SMALL_RECT (both corners inclusive); a COORD used as a size is a
// ConsoleSize.
struct ConsoleRect {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
  friend bool operator==(ConsoleRect, ConsoleRect) = default;
};

struct ConsoleFit {
  ConsoleSize buffer;
  ConsoleRect window;
};

// The buffer and window a console gets so that `needed` cells show: the
// buffer grows to hold them, and each side of the window that is shorter
// grows to the needed length where the largest window the screen allows
// reaches it; a side that cannot stays as it was, to be scrolled. The
// window keeps its place as far as the buffer allows. Nothing ever shrinks.
ConsoleFit fitConsoleTo(ConsoleSize needed, ConsoleSize buffer, ConsoleRect window, ConsoleSize largestWindow);

}  // namespace visor
