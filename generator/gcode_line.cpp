#include "generator/gcode_line.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace visor {

void clearLine(GcodeLine& line) { line.length = 0; }

void appendText(GcodeLine& line, std::string_view text) {
  std::memcpy(line.text + line.length, text.data(), text.size());
  line.length += text.size();
}

namespace {

// The value times 1000, rounded to the nearest integer with ties to even,
// computed exactly from the double's bits: value = mantissa * 2^exponent,
// so value * 1000 = mantissa * 1000 * 2^exponent, and a shift with its
// remainder gives the rounding. False for magnitudes of 2^43 and above,
// where mantissa * 1000 would not fit in 64 bits.
bool thousandths(double value, std::uint64_t& result) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) {
    // Zero or subnormal: far below half a thousandth.
    result = 0;
    return true;
  }
  mantissa |= std::uint64_t{1} << 52;
  const int exponent = biased - 1075;            // value = mantissa * 2^exponent
  if (exponent >= -9) return false;              // |value| >= 2^43
  const std::uint64_t scaled = mantissa * 1000;  // below 2^63
  const int shift = -exponent;
  if (shift >= 64) {
    result = 0;  // below 2^63 / 2^64: less than a half
    return true;
  }
  const std::uint64_t quotient = scaled >> shift;
  const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  result = quotient + (remainder > half || (remainder == half && (quotient & 1) != 0) ? 1 : 0);
  return true;
}

}  // namespace

// Exact integer arithmetic rather than printf: it is exact by definition
// (printf is only as good as the C library) and it never consults the
// locale; std::to_chars, as exact, takes the magnitudes it cannot, and
// costs several times as much for the millions of numbers of a run.
void appendFixed3(GcodeLine& line, double value) {
  std::uint64_t scaled = 0;
  if (!std::isfinite(value) || !thousandths(value, scaled)) {
    auto result =
        std::to_chars(line.text + line.length, line.text + GcodeLine::capacity, value, std::chars_format::fixed, 3);
    line.length = static_cast<std::size_t>(result.ptr - line.text);
    return;
  }
  char* out = line.text + line.length;
  if (std::signbit(value)) *out++ = '-';
  const auto integral = std::to_chars(out, line.text + GcodeLine::capacity, scaled / 1000);
  out = integral.ptr;
  const auto fraction = static_cast<unsigned>(scaled % 1000);
  out[0] = '.';
  out[1] = static_cast<char>('0' + fraction / 100);
  out[2] = static_cast<char>('0' + fraction / 10 % 10);
  out[3] = static_cast<char>('0' + fraction % 10);
  line.length = static_cast<std::size_t>(out + 4 - line.text);
}

void appendInteger(GcodeLine& line, int value) {
  auto result = std::to_chars(line.text + line.length, line.text + GcodeLine::capacity, value);
  line.length = static_cast<std::size_t>(result.ptr - line.text);
}

}  // namespace visor
