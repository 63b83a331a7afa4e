#pragma once

#include <cstddef>
#include <string_view>

namespace visor {

// One G-code line, formatted in place; no line of the program comes near
// its capacity. The generator reuses a single buffer for every line.
struct GcodeLine {
  static constexpr std::size_t capacity = 255;
  char text[capacity] = {};
  std::size_t length = 0;
};

void clearLine(GcodeLine& line);
void appendText(GcodeLine& line, std::string_view text);
// "%.3f" of the exact binary value: correctly rounded, ties to even, "."
// as the decimal point whatever the locale, and the sign kept on values
// that round to zero ("-0.000").
void appendFixed3(GcodeLine& line, double value);
// "%d".
void appendInteger(GcodeLine& line, int value);

}  // namespace visor
