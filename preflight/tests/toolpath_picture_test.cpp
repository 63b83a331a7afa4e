#include "toolpath_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "png_facts.h"

namespace visor::preflight {
namespace {

// A 40-layer cylinder wall: a circle per layer, 0.3 mm apart.
ToolpathViews cylinderWall() {
  ToolpathViews views;
  for (int layer = 0; layer < 40; ++layer) {
    const double z = 0.3 * (layer + 1);
    for (int step = 0; step < 360; ++step) {
      const double a0 = step * std::numbers::pi / 180.0;
      const double a1 = (step + 1) * std::numbers::pi / 180.0;
      views.extruded({30.0 * std::cos(a0), 30.0 * std::sin(a0), z}, {30.0 * std::cos(a1), 30.0 * std::sin(a1), z});
    }
  }
  return views;
}

TEST(ToolpathPicture, DrawsBothViewsInColourAtTheAskedSize) {
  std::string png;
  PictureLayout layout;
  layout.width = 900;
  layout.height = 450;
  layout.title = "cylinder";
  ToolpathViews views = cylinderWall();
  ASSERT_EQ(writeToolpathPicture(views, keepIn(png), layout), "");

  const PngFacts facts = pngFacts(png);
  ASSERT_TRUE(facts.read);
  EXPECT_EQ(facts.width, 900);
  EXPECT_EQ(facts.height, 450);
  // The wall seen from the front is a filled band of the height ramp.
  EXPECT_GT(facts.inkedPixels, 20000u);
  EXPECT_GT(facts.distinctColours, 30u);
}

TEST(ToolpathPicture, DrawsAxesForAFileWithoutExtrusion) {
  std::string png;
  ToolpathViews nothing;
  ASSERT_EQ(writeToolpathPicture(nothing, keepIn(png), PictureLayout{}), "");
  const PngFacts facts = pngFacts(png);
  ASSERT_TRUE(facts.read);
  EXPECT_EQ(facts.width, 1200);
  EXPECT_GT(facts.inkedPixels, 0u);
}

// Bytes refused stop the picture there, with a reason.
TEST(ToolpathPicture, StopsWhenItsBytesAreRefused) {
  ToolpathViews nothing;
  int calls = 0;
  const std::string error = writeToolpathPicture(
      nothing, [&calls](const unsigned char*, std::size_t) { return ++calls < 2; }, PictureLayout{});
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace visor::preflight
