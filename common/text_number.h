#pragma once

#include <charconv>
#include <cstring>

namespace visor {

// The value of the longest leading decimal number in `text`, as the C
// library's atof reads it in the "C" locale, without depending on the
// process locale: an optional "-", digits, an optional "." and digits.
// A text with no number in front (empty, "-", ".", "-.") gives 0.
inline double leadingDecimalValue(const char* text) {
  double value = 0.0;
  std::from_chars(text, text + std::strlen(text), value);
  return value;
}

// The integer in front of `text`, as atoi reads it; 0 when there is none.
inline int leadingIntegerValue(const char* text) {
  int value = 0;
  std::from_chars(text, text + std::strlen(text), value);
  return value;
}

}  // namespace visor
