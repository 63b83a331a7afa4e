/*
 * Formats numbers into appended text with std::to_chars, which ignores the locale; a failed
 * conversion appends "?" instead.
 */
#include "number_text.h"

#include <array>
#include <charconv>

namespace visor::preflight {

void appendFixed(std::string& out, double value, int decimals) {
  std::array<char, 64> text{};
  // A value as large as 1e300 needs over 300 digits in fixed form, does not fit the 64 characters
  // and prints as "?".
  auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  if (error != std::errc{}) {
    out += "?";
    return;
  }
  const char* begin = text.data();
  // A minus followed only by zeros and a point, as -0.000 from -0.0004 at 3 decimals, loses its
  // sign by skipping the '-'.
  if (*begin == '-' && end - begin > 1) {
    bool allZero = true;
    for (const char* digit = begin + 1; digit != end; ++digit) {
      if (*digit != '0' && *digit != '.') allZero = false;
    }
    if (allZero) ++begin;
  }
  out.append(begin, static_cast<std::size_t>(end - begin));
}

void appendShortest(std::string& out, double value) {
  std::array<char, 64> text{};
  auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{}) {
    out += "?";
    return;
  }
  out.append(text.data(), end);
}

void appendCount(std::string& out, std::uint64_t value) {
  std::array<char, 24> text{};
  auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  static_cast<void>(error);  // 24 characters hold any 64-bit count
  out.append(text.data(), end);
}

}  // namespace visor::preflight
