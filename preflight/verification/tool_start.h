#pragma once

#include <span>
#include <string>

#include "preflight/verification/comparison.h"

namespace visor::preflight {

inline constexpr std::size_t startLines = 5;

// What the first lines of a file say about it being visor's output, and the
// entries they show. visor starts every file with "G90", the travel line
// "G1 F600 Y72.000 Z<calibration>", "M106 S<temperature>",
// "M109 S<temperature>" and the first X move "G1 F<speed> E0.003 X-71.000".
struct ToolStart {
  int shapesFound = 0;      // of those five, in order, a line missing or added
  std::string calibration;  // the travel line's Z text, e.g. "0.300"
  std::string temperature;
  std::string speed;
  // The fan's and the heater's lines carry different texts: one of the two
  // is damaged, and nothing in the file tells which.
  bool temperaturesDiffer = false;

  // Three of five: one damaged, missing or extra line still counts as the
  // tool's file, so that its damage is reported rather than ignored.
  bool isTool() const { return shapesFound >= 3; }
};

ToolStart readToolStart(std::span<const FoundLine> firstLines);

}  // namespace visor::preflight
