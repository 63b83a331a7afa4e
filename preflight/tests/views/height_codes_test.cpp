#include "preflight/views/height_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "preflight/picture/view_painting.h"

namespace visor::preflight {
namespace {

TEST(HeightCodes, KeepTheHeightsInOrderThroughEveryWidening) {
  // Heights in a random order over a range that widens a few dozen times,
  // each code moved along as the window changes.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> exponent(-3.0, 5.0);
  HeightCodes codes;
  std::vector<double> heights;
  std::vector<std::uint16_t> given;
  int widenings = 0;
  for (int i = 0; i < 2000; ++i) {
    const double z = std::pow(10.0, exponent(random)) * (i % 7 == 0 ? -1.0 : 1.0);
    if (const auto before = codes.takeIn(z)) {
      ++widenings;
      for (std::uint16_t& code : given) code = codes.recode(*before, code);
    }
    heights.push_back(z);
    given.push_back(codes.codeOf(z));
  }
  EXPECT_LT(widenings, 80);
  for (std::size_t i = 0; i < heights.size(); ++i) {
    ASSERT_EQ(given[i], codes.codeOf(heights[i])) << heights[i];
    ASSERT_GE(given[i], 1);
    for (std::size_t j = 0; j < i; ++j) {
      if (heights[j] < heights[i]) {
        ASSERT_LE(given[j], given[i]);
      }
    }
  }
  // The codes' heights stay within a cell of the real ones.
  const double cell = codes.heightOf(2) - codes.heightOf(1);
  // No coarser than the window needs: at half the width the heights
  // would not fit in three quarters of it.
  EXPECT_LE(cell, (codes.heights().max - codes.heights().min) / 24000.0);
  for (std::size_t i = 0; i < heights.size(); ++i) EXPECT_NEAR(codes.heightOf(given[i]), heights[i], cell);
}

TEST(HeightCodes, AFewLayersApartNeedNoWidening) {
  HeightCodes codes;
  EXPECT_FALSE(codes.takeIn(0.3));
  EXPECT_FALSE(codes.takeIn(0.30000000000000004));
  EXPECT_FALSE(codes.takeIn(0.6));
  EXPECT_EQ(codes.codeOf(0.3), codes.codeOf(0.30000000000000004));
  EXPECT_LT(codes.codeOf(0.3), codes.codeOf(0.6));
}

TEST(ColourScale, SpansTheHeightsOrAMillimetreAroundThem) {
  struct Case {
    std::vector<double> heights;
    double low, high;
  };
  const std::vector<Case> cases = {
      {{0.3, 169.602}, 0.3, 169.602},
      {{0.3}, -0.2, 0.8},
      {{0.3, 0.30000000000000004}, -0.2, 0.8},
      {{100.0, 100.00000000000003}, 99.5, 100.5},
      {{2.0, 2.6}, 1.8, 2.8},
      {{}, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    ValueRange range;
    for (const double z : c.heights) range.include(z);
    const ColourScale scale = colourScaleOf(range);
    EXPECT_NEAR(scale.low, c.low, 1e-12);
    EXPECT_NEAR(scale.high, c.high, 1e-12);
  }
  // Heights that differ by a rounding sit in the middle of the ramp.
  ValueRange twins;
  twins.include(0.3);
  twins.include(0.30000000000000004);
  const ColourScale scale = colourScaleOf(twins);
  EXPECT_NEAR(scale.position(0.3), 0.5, 1e-12);
  EXPECT_NEAR(scale.position(0.30000000000000004), 0.5, 1e-12);
}

}  // namespace
}  // namespace visor::preflight
