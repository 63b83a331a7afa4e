/*
 * Turns doubles and counts into text that does not depend on the locale, using std::to_chars and
 * appending to the caller's string. appendFixed prints a phrase for values past largestFigure and
 * "?" for NaN or a failed conversion. appendShortest tries fixed notation first.
 */
#include "preflight/report/number_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace visor::preflight {

bool isFigure(double value) { return std::fabs(value) <= largestFigure; }

void appendFixed(std::string& out, double value, int decimals) {
  if (!isFigure(value)) {
    if (std::isnan(value)) {
      out += "?";
      return;
    }
    // Infinities land here as well, since their size exceeds largestFigure, so -inf prints "less
    // than -1000000000000".
    out += value < 0.0 ? "less than -" : "more than ";
    appendCount(out, static_cast<std::uint64_t>(largestFigure));
    return;
  }
  std::array<char, 64> text{};
  auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  if (error != std::errc{}) {
    out += "?";
    return;
  }
  const char* begin = text.data();
  // Drops the minus sign when every digit is zero: -0.0004 with 3 decimals gives "-0.000", which
  // is printed as "0.000".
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
  // Without an exponent where it fits: "100000", not "1e+05".
  std::to_chars_result written = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // Fixed notation fails when its digits overrun the 64-character buffer, as 1e200 does; the
  // shortest general form then carries an exponent.
  if (written.ec != std::errc{}) written = std::to_chars(text.data(), text.data() + text.size(), value);
  if (written.ec != std::errc{}) {
    out += "?";
    return;
  }
  out.append(text.data(), written.ptr);
}

void appendCount(std::string& out, std::uint64_t value) {
  std::array<char, 24> text{};
  auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  static_cast<void>(error);  // 24 characters hold any 64-bit count
  out.append(text.data(), end);
}

}  // namespace visor::preflight
