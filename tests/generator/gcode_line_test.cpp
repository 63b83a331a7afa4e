#include "generator/gcode_line.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "generator/float_step.h"

namespace visor {
namespace {

std::string fixed3(double value) {
  GcodeLine line;
  appendFixed3(line, value);
  return std::string(line.text, line.length);
}

TEST(GcodeLine, PrintsThreeDecimalsOfTheExactValue) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.000"},
      {-0.0, "-0.000"},     // negative zero keeps its sign
      {-0.0004, "-0.000"},  // and so does a negative value rounding to zero
      {0.0625, "0.062"},    // exact halves go to the even digit
      {-0.0625, "-0.062"},
      {98.0625, "98.062"},
      {48.9375, "48.938"},
      {1024.8125, "1024.812"},
      {460.6875, "460.688"},
      {-70.5625, "-70.562"},
      {static_cast<double>(-0.001f), "-0.001"},  // just below -0.001
      {static_cast<double>(5.6f - 0.0000005f), "5.600"},
      {71.2, "71.200"},
      {-113.80279541015625, "-113.803"},
      {23389.630859375, "23389.631"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixed3(c.value), c.text) << c.value;
}

// The standard library's correctly rounded formatting as the reference,
// over values of every kind the generator prints and far beyond: 32-bit
// floats widened, doubles, exact halves of a thousandth and their
// neighbours, huge and tiny magnitudes.
TEST(GcodeLine, AgreesWithTheStandardFormattingOnAnyValue) {
  std::mt19937_64 random(20261212);
  auto reference = [](double value) {
    char text[400];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    return std::string(text, result.ptr);
  };
  int mismatches = 0;
  for (int i = 0; i < 3000000 && mismatches < 10; ++i) {
    double value = 0.0;
    switch (i % 4) {
      case 0: {  // any finite 32-bit float
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(f)) continue;
        value = static_cast<double>(f);
        break;
      }
      case 1:  // any finite double below 2^50
        value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 100) - 103);
        if (random() & 1) value = -value;
        break;
      case 2: {  // a half thousandth, exactly or one step beside it
        const auto sixteenths = static_cast<std::int64_t>(random() % 4000000) - 2000000;
        const double half = static_cast<double>(sixteenths) * 0.0625;
        value = random() % 3 == 0 ? half : std::nextafter(half, random() & 1 ? 1e300 : -1e300);
        break;
      }
      default:  // magnitudes up to those a line of 255 characters holds
        value = std::bit_cast<double>(random());
        if (!std::isfinite(value) || std::fabs(value) > 1e240) continue;
        break;
    }
    if (fixed3(value) != reference(value)) {
      ++mismatches;
      ADD_FAILURE() << std::hexfloat << value << ": " << fixed3(value) << " != " << reference(value);
    }
  }
}

TEST(GcodeLine, AppendsPiecesInOrder) {
  GcodeLine line;
  appendText(line, "G1 F");
  appendInteger(line, 230);
  appendText(line, " Y");
  appendFixed3(line, -72.0425);
  appendText(line, "\n");
  EXPECT_EQ(std::string(line.text, line.length), "G1 F230 Y-72.043\n");
  clearLine(line);
  EXPECT_EQ(line.length, 0u);
}

TEST(FloatStep, AddsInDoubleAndRoundsTheSumToThirtyTwoBits) {
  EXPECT_EQ(stepped(-71.0f, 0.04), -70.95999908447266f);
  // Z of a calibrating point of -0.1 after one step of 0.1 stays just below zero.
  float z = stepped(static_cast<float>(-0.1), 0.1);
  EXPECT_LT(z, 0.0f);
  EXPECT_EQ(fixed3(static_cast<double>(z)), "-0.000");
}

}  // namespace
}  // namespace visor
