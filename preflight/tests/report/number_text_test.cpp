/*
 * Checks the report's number formatting by table. Fixed decimals drop negative zero and say "more
 * than" or "less than" beyond a trillion. The shortest form keeps plain notation where it fits.
 * Durations given in minutes round to the second and are capped at 100000 hours.
 */
#include "preflight/report/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "preflight/report/report_text.h"

namespace visor::preflight {
namespace {

TEST(NumberText, FixedDecimalsWithoutANegativeZero) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // 1e12 itself still prints in full; -1.5e12 already reads as "less than".
  const Case cases[] = {
      {23389.611, 3, "23389.611"},
      {-113.803, 3, "-113.803"},
      {23.389611, 3, "23.390"},
      {-0.0004, 3, "0.000"},
      {-0.0, 3, "0.000"},
      {-0.0006, 3, "-0.001"},
      {70.9625, 0, "71"},
      {1e12, 3, "1000000000000.000"},
      // Beyond any printer: said so, not printed in 309 digits or as "inf".
      {1e20, 1, "more than 1000000000000"},
      {-1.5e12, 3, "less than -1000000000000"},
      {HUGE_VAL, 3, "more than 1000000000000"},
      {-HUGE_VAL, 1, "less than -1000000000000"},
  };
  for (const Case& c : cases) {
    std::string text;
    appendFixed(text, c.value, c.decimals);
    EXPECT_EQ(text, c.text) << c.value;
  }
}

TEST(NumberText, ShortestWithoutAnExponentWhereItFits) {
  struct Case {
    double value;
    const char* text;
  };
  // Unlike appendFixed, this keeps the sign of -0.0, and 1e200 and 1e-300 switch to an exponent.
  const Case cases[] = {{210.0, "210"}, {0.5, "0.5"},      {100000.0, "100000"},
                        {-0.0, "-0"},   {1e200, "1e+200"}, {1e-300, "1e-300"}};
  for (const Case& c : cases) {
    std::string text;
    appendShortest(text, c.value);
    EXPECT_EQ(text, c.text) << c.value;
  }
}

TEST(NumberText, DurationsRoundToTheSecond) {
  struct Case {
    double minutes;
    const char* text;
  };
  // 6e6 minutes are exactly 100000 h, which still prints in full. 6.0001e6 minutes, about 100001.7
  // h, already read as "more than".
  const Case cases[] = {
      {0.0, "0 s"},
      {0.2, "12 s"},
      {1.0, "1 min 0 s"},
      {59.999, "1 h 0 min 0 s"},
      {701.3446, "11 h 41 min 21 s"},
      {-1.0, "0 s"},
      {6e6, "100000 h 0 min 0 s"},
      {6.0001e6, "more than 100000 h"},
      {1e300, "more than 100000 h"},
      {HUGE_VAL, "more than 100000 h"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatDuration(c.minutes), c.text) << c.minutes;
}

}  // namespace
}  // namespace visor::preflight
