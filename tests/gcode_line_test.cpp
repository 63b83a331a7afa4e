#include <gtest/gtest.h>

#include <string>

#include "generator/float_step.h"
#include "generator/gcode_line.h"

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
      {-0.0, "-0.000"},                 // negative zero keeps its sign
      {-0.0004, "-0.000"},              // and so does a negative value rounding to zero
      {0.0625, "0.062"},                // exact halves go to the even digit
      {-0.0625, "-0.062"},
      {98.0625, "98.062"},
      {48.9375, "48.938"},
      {1024.8125, "1024.812"},
      {460.6875, "460.688"},
      {-70.5625, "-70.562"},
      {static_cast<double>(-0.001f), "-0.001"},   // just below -0.001
      {static_cast<double>(5.6f - 0.0000005f), "5.600"},
      {71.2, "71.200"},
      {-113.80279541015625, "-113.803"},
      {23389.630859375, "23389.631"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixed3(c.value), c.text) << c.value;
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
