#include "preflight/picture/axis_ticks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace visor::preflight {
namespace {

std::vector<std::string> labels(double low, double high, double intervals) {
  std::vector<std::string> text;
  for (const Tick& tick : axisTicks(low, high, intervals)) text.push_back(tick.label);
  return text;
}

TEST(AxisTicks, StepsOfOneTwoOrFiveTimesAPowerOfTenWithExactLabels) {
  struct Case {
    double low, high, intervals;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {-120.0, 120.0, 10.0, {"-100", "-50", "0", "50", "100"}},
      {-5.68, 175.5, 10.0, {"0", "20", "40", "60", "80", "100", "120", "140", "160"}},
      {-0.2, 0.8, 10.0, {"-0.2", "-0.1", "0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8"}},
      {0.25, 0.35, 4.0, {"0.25", "0.30", "0.35"}},
      {0.25, 0.35, 5.0, {"0.26", "0.28", "0.30", "0.32", "0.34"}},
      {-1.0e6, 1.0e6, 4.0, {"-1000000", "-500000", "0", "500000", "1000000"}},
      {0.3, 9.8, 2.1, {"5"}},
      // The finest step, a micrometre, for a span too small for it.
      {0.3, 0.3, 10.0, {"0.300"}},
      {0.3, 0.30000000000000004, 10.0, {"0.300"}},
      {0.0, 0.0, 10.0, {"0.000"}},
      {0.3004, 0.3006, 10.0, {}},
      // Nothing for what no scale can show.
      {1.0, 0.0, 10.0, {}},
      {0.0, std::numeric_limits<double>::infinity(), 10.0, {}},
      {std::nan(""), 1.0, 10.0, {}},
      {0.0, 1.0e300, 10.0, {}},
      {0.0, 1.0, 0.5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.low << ", " << c.high << "] in " << c.intervals);
    EXPECT_EQ(labels(c.low, c.high, c.intervals), c.want);
  }
}

TEST(AxisTicks, EndWithinTheRangeAndInOrderForAnyFiniteRange) {
  // Spans from a rounding to a kilometre, anywhere from -1e6 to 1e6: the
  // places where adding a step until reaching the end never ends.
  for (const double low : {-1.0e6, -170.3, -1.0, 0.0, 0.3, 100.0, 999999.0}) {
    for (const double span : {0.0, 4.0e-17, 1.0e-9, 1.0e-4, 0.37, 1.0, 169.3, 2.0e6}) {
      for (const double intervals : {2.0, 7.5, 10.0}) {
        const double high = low + span;
        const std::vector<Tick> ticks = axisTicks(low, high, intervals);
        SCOPED_TRACE(testing::Message() << low << " + " << span << " in " << intervals);
        EXPECT_LE(ticks.size(), static_cast<std::size_t>(intervals) + 2);
        const double slack = 1.0e-6 * std::max(span, 1.0e-3);
        for (std::size_t i = 0; i < ticks.size(); ++i) {
          EXPECT_GE(ticks[i].value, low - slack);
          EXPECT_LE(ticks[i].value, high + slack);
          if (i > 0) {
            EXPECT_GT(ticks[i].value, ticks[i - 1].value);
          }
        }
        // Room for five labels or more shows two at least, down to a
        // hundredth of a millimetre.
        if (span >= 0.01 && intervals >= 5.0) {
          EXPECT_GE(ticks.size(), 2u);
        }
      }
    }
  }
}

}  // namespace
}  // namespace visor::preflight
