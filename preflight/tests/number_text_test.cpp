/*
 * Checks two formatters by table. appendFixed appends a value with a set number of decimals and
 * never prints a negative zero. formatDuration turns minutes into hours, minutes and seconds,
 * rounded to the second.
 */
#include "number_text.h"

#include <gtest/gtest.h>

#include "report_text.h"

namespace visor::preflight {
namespace {

TEST(NumberText, FixedDecimalsWithoutANegativeZero) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {23389.611, 3, "23389.611"}, {-113.803, 3, "-113.803"},
      {23.389611, 3, "23.390"},    {-0.0004, 3, "0.000"},
      {-0.0, 3, "0.000"},          {-0.0006, 3, "-0.001"},
      {70.9625, 0, "71"},          {1e20, 1, "100000000000000000000.0"},
  };
  for (const Case& c : cases) {
    std::string text;
    appendFixed(text, c.value, c.decimals);
    EXPECT_EQ(text, c.text) << c.value;
  }
}

TEST(NumberText, DurationsRoundToTheSecond) {
  struct Case {
    double minutes;
    const char* text;
  };
  // 59.999 minutes are 3599.94 s, which round to 3600 s and so print as a whole hour.
  const Case cases[] = {
      {0.0, "0 s"},  {0.2, "12 s"}, {1.0, "1 min 0 s"}, {59.999, "1 h 0 min 0 s"}, {701.3446, "11 h 41 min 21 s"},
      {-1.0, "0 s"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatDuration(c.minutes), c.text) << c.minutes;
}

}  // namespace
}  // namespace visor::preflight
