#pragma once

#include <cstdint>

#include "platform/console.h"

namespace visor {

// A SMALL_RECT (both corners inclusive), and a COORD used as a size as a
// ConsoleSize, without windows.h so that the rule is tested on every
// platform.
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
