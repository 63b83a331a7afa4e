/*
 * Grows the buffer to the needed size on both axes, then applies one span rule to the columns and
 * the rows separately.
 */
#include "platform/windows/window_fit.h"

#include <algorithm>

namespace visor {

namespace {

struct Span {
  std::int16_t first;
  std::int16_t last;
};

// One axis: the buffer's length and the window's span along it.
Span fitSpan(std::int16_t needed, std::int16_t bufferLength, Span window, std::int16_t largest) {
  const int length = window.last - window.first + 1;
  // Window 0..79 (80 long) with 120 needed: a largest of 150 gives 120, while a largest of 100
  // keeps 80.
  const int wanted = length < needed && largest >= needed ? needed : length;
  // Moves the window back so that it ends inside the buffer: first 50, wanted 120, buffer 120
  // gives 0..119.
  const int first = std::min<int>(window.first, bufferLength - wanted);
  return Span{static_cast<std::int16_t>(first), static_cast<std::int16_t>(first + wanted - 1)};
}

}  // namespace

ConsoleFit fitConsoleTo(ConsoleSize needed, ConsoleSize buffer, ConsoleRect window, ConsoleSize largestWindow) {
  ConsoleFit fit;
  fit.buffer = ConsoleSize{std::max(buffer.columns, needed.columns), std::max(buffer.rows, needed.rows)};
  Span across = fitSpan(needed.columns, fit.buffer.columns, Span{window.left, window.right}, largestWindow.columns);
  Span down = fitSpan(needed.rows, fit.buffer.rows, Span{window.top, window.bottom}, largestWindow.rows);
  fit.window = ConsoleRect{across.first, down.first, across.last, down.last};
  return fit;
}

}  // namespace visor
