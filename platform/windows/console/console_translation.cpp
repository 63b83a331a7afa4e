/*
 * Translates the Windows console's cells, input records, control events and sizes to and from the
 * console contract, using plain fields in place of windows.h. On Windows builds, static asserts
 * pin the event constants to the system's values. fitConsoleTo grows the buffer first, then fits
 * each axis of the window inside it.
 */
#include "platform/windows/console/console_translation.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
// A Windows build stops compiling if any of these constants differs from the system's, so the
// control handler and exitCodeForControlEvent read the same numbers.
static_assert(visor::control_event::ctrlC == CTRL_C_EVENT);
static_assert(visor::control_event::ctrlBreak == CTRL_BREAK_EVENT);
static_assert(visor::control_event::close == CTRL_CLOSE_EVENT);
static_assert(visor::control_event::logoff == CTRL_LOGOFF_EVENT);
static_assert(visor::control_event::shutdown == CTRL_SHUTDOWN_EVENT);
#endif

namespace visor {

Win32CharInfo charInfoForCell(const Cell& cell) {
  constexpr std::uint16_t shown =
      attribute::colourMask | attribute::gridTop | attribute::gridLeft | attribute::gridRight;
  return Win32CharInfo{cell.character, static_cast<std::uint16_t>(cell.attribute & shown)};
}

InputRecord inputRecordFromWin32(const Win32InputFields& fields) {
  // A mouse, focus, menu or buffer-size event carries other data where a
  // key event has its key; none of it may pass for a key.
  if (fields.eventType != keyEventType) return InputRecord{fields.eventType, false, 0};
  return InputRecord{keyEventType, fields.keyDown != 0, fields.virtualKeyCode};
}

int exitCodeForControlEvent(std::uint32_t event) {
  switch (event) {
    // For example, Ctrl+Break (1) gives 131, and an event other than these five gives 0, which the
    // handler declines.
    case control_event::ctrlC: return 128 + 2;
    case control_event::ctrlBreak: return 128 + 3;
    case control_event::close: return 128 + 1;
    case control_event::logoff:
    case control_event::shutdown: return 128 + 15;
    default: return 0;
  }
}

namespace {

struct Span {
  std::int16_t first;
  std::int16_t last;
};

// One axis: the buffer's length and the window's span along it.
Span fitSpan(std::int16_t needed, std::int16_t bufferLength, Span window, std::int16_t largest) {
  const int length = window.last - window.first + 1;
  // Grows the span only when it is shorter than needed and the largest window reaches that length;
  // otherwise it keeps its length and never shrinks.
  const int wanted = length < needed && largest >= needed ? needed : length;
  // Slides the span back so that its end stays inside the buffer: a span of 30..89 that wants 80
  // in a buffer of 100 starts at min(30, 20) = 20, giving 20..99.
  const int first = std::min<int>(window.first, bufferLength - wanted);
  return Span{static_cast<std::int16_t>(first), static_cast<std::int16_t>(first + wanted - 1)};
}

}  // namespace

ConsoleFit fitConsoleTo(ConsoleSize needed, ConsoleSize buffer, ConsoleRect window, ConsoleSize largestWindow) {
  ConsoleFit fit;
  // Each axis of the buffer only grows to hold the needed cells, and the spans below are fitted
  // against this grown buffer.
  fit.buffer = ConsoleSize{std::max(buffer.columns, needed.columns), std::max(buffer.rows, needed.rows)};
  Span across = fitSpan(needed.columns, fit.buffer.columns, Span{window.left, window.right}, largestWindow.columns);
  Span down = fitSpan(needed.rows, fit.buffer.rows, Span{window.top, window.bottom}, largestWindow.rows);
  fit.window = ConsoleRect{across.first, down.first, across.last, down.last};
  return fit;
}

}  // namespace visor
