#pragma once

#include <string>
#include <vector>

namespace visor::preflight {

struct Tick {
  double value;
  std::string label;  // exact decimals, e.g. "-0.4", "120"
};

// Ticks over [low, high] at the multiples of a step of 1, 2 or 5 times a
// power of ten, the finest step that gives at most `intervals` intervals.
// Counted, not added up, so that they end for any range; a range that is
// empty, not finite or wider than a millimetre scale can show gets none.
std::vector<Tick> axisTicks(double low, double high, double intervals);

}  // namespace visor::preflight
