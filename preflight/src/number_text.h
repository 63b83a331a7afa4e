#pragma once

#include <cstdint>
#include <string>

namespace visor::preflight {

// Numbers for people to read and compare, the same under any locale.

// `value` with exactly `decimals` digits after the point; a value that
// rounds to zero prints without a minus sign.
void appendFixed(std::string& out, double value, int decimals);

// The shortest text that reads back as `value`, e.g. "210" or "0.5".
void appendShortest(std::string& out, double value);

void appendCount(std::string& out, std::uint64_t value);

}  // namespace visor::preflight
