#pragma once

#include <cstdint>
#include <string>

namespace visor::preflight {

// Numbers for people to read and compare, the same under any locale.

// Figures beyond this print as "more than 1000000000000" or "less than
// -1000000000000", infinities among them: a billion metres or a billion
// kilograms is no printer's, and a double's other 297 digits say nothing.
inline constexpr double largestFigure = 1e12;

// Whether appendFixed prints `value` as a number.
bool isFigure(double value);

// `value` with exactly `decimals` digits after the point; a value that
// rounds to zero prints without a minus sign.
void appendFixed(std::string& out, double value, int decimals);

// The shortest text that reads back as `value`, e.g. "210", "0.5" or
// "100000"; with an exponent only past 64 characters ("1e+200").
void appendShortest(std::string& out, double value);

void appendCount(std::string& out, std::uint64_t value);

}  // namespace visor::preflight
