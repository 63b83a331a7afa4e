#include "preflight/picture/toolpath_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "preflight/picture/view_painting.h"
#ifndef _WIN32
#include "support/png_pixels.h"
#endif

namespace visor::preflight {
namespace {

// The colour as the picture holds it, 8 bits a channel.
struct Rgb8 {
  int r, g, b;
};

Rgb8 levels(const Rgb& colour) {
  const auto level = [](double channel) { return static_cast<int>(std::floor(channel * 255.0 + 0.5)); };
  return {level(colour.r), level(colour.g), level(colour.b)};
}

Rgb8 pixelAt(const RgbImage& image, int x, int y) {
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 3;
  return {image.bytes[at], image.bytes[at + 1], image.bytes[at + 2]};
}

// Within a level of each channel, for rounding.
bool near(const Rgb8& a, const Rgb8& b) {
  return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
}

std::size_t pixelsOf(const RgbImage& image, const Rgb8& colour) {
  std::size_t count = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb8 pixel = pixelAt(image, x, y);
      count += pixel.r == colour.r && pixel.g == colour.g && pixel.b == colour.b;
    }
  }
  return count;
}

// Five layers of one dash each, 40 mm long, 4 mm apart seen from above
// and 2 mm apart in height; every line's middle in the middle of a row
// of the panel below.
ToolpathViews fiveLayers() {
  ToolpathViews views;
  for (int layer = 0; layer < 5; ++layer) {
    const double y = 4.0 * layer + 0.125, z = 0.125 + 2.0 * layer;
    views.extruded({0.0, y, z}, {40.0, y, z}, 1000);
  }
  return views;
}

TEST(PaintView, PaintsEachLayerInItsColourOnTheFinalScaleAndNothingElse) {
  ToolpathViews views = fiveLayers();
  const ColourScale colours = colourScaleOf(views.heights().heights());
  EXPECT_DOUBLE_EQ(colours.low, 0.125);
  EXPECT_DOUBLE_EQ(colours.high, 8.125);
  constexpr Rgb background{0.0, 0.0, 1.0};
  RgbImage image(240, 160, background);
  // 4 pixels a mm, from (-5, -5) at the bottom left: a row of pixels is a
  // quarter of a millimetre, and the panel's top at v 20.
  const PanelPlace top{20, 20, 200, 100, -5.0, -5.0, 4.0};
  paintView(views.top(), views.heights(), colours, top, image);
  const auto rowOf = [&](double v) { return top.top + static_cast<int>(std::floor((20.0 - v) * top.scale)); };
  const auto columnOf = [&](double u) { return top.left + static_cast<int>(std::floor((u + 5.0) * top.scale)); };
  const auto untouched = [&](int x, int y) {
    const Rgb8 pixel = pixelAt(image, x, y);
    return pixel.r == 0 && pixel.g == 0 && pixel.b == 255;
  };
  for (int layer = 0; layer < 5; ++layer) {
    SCOPED_TRACE(::testing::Message() << "layer " << layer);
    const double y = 4.0 * layer + 0.125;
    const Rgb8 want = levels(rampColour(layer / 4.0));
    for (const double u : {0.5, 20.0, 39.5}) EXPECT_TRUE(near(pixelAt(image, columnOf(u), rowOf(y)), want));
    // Half a nozzle's width and more away: nothing.
    for (const double off : {-1.0, 0.75, 2.0}) EXPECT_TRUE(untouched(columnOf(20.0), rowOf(y + off))) << off;
    EXPECT_TRUE(untouched(columnOf(-1.0), rowOf(y)));
  }
  // Outside the panel, nothing.
  for (const auto& [x, y] : {std::pair{19, 60}, std::pair{220, 60}, std::pair{100, 19}, std::pair{100, 120}}) {
    EXPECT_TRUE(untouched(x, y)) << x << ", " << y;
  }
}

TEST(PaintView, LinesAreAPixelOfThePanelWideAtLeast) {
  // At a pixel a millimetre a nozzle's width would be 0.4 of a pixel:
  // each column that crosses the line holds a whole pixel of its colour,
  // shared between the rows it straddles.
  ToolpathViews views;
  views.extruded({0.0, 0.0, 1.0}, {10.0, 0.0, 1.0}, 1000);
  RgbImage image(40, 40, white);
  const PanelPlace place{5, 5, 30, 30, -10.0, -10.0, 1.0};
  paintView(views.top(), views.heights(), colourScaleOf(views.heights().heights()), place, image);
  const Rgb8 colour = levels(rampColour(0.5));
  for (const int column : {16, 20, 23}) {  // u from 1 to 9
    double coverage = 0.0;
    for (int row = 0; row < image.height; ++row) coverage += (255.0 - pixelAt(image, column, row).g) / (255 - colour.g);
    EXPECT_NEAR(coverage, 1.0, 0.05) << "column " << column;
  }
}

TEST(ToolpathPicture, HeightsThatDifferByARoundingAreOneColourMidRamp) {
  // 0.1 + 0.2 beside 0.3: the height scale once looped for ever here.
  ToolpathViews views;
  views.extruded({0.0, 0.0, 0.3}, {10.0, 0.0, 0.3}, 100);
  views.extruded({10.0, 0.0, 0.3}, {10.0, 10.0, 0.1 + 0.2}, 200);
  const RgbImage image = drawToolpathPicture(views, PictureLayout{});
  const Rgb8 middle = levels(rampColour(0.5));
  // Both lines, 10 mm long and 0.4 mm wide, of some 40 pixels a mm.
  EXPECT_GT(pixelsOf(image, middle), 15000u);
  EXPECT_LT(pixelsOf(image, levels(rampColour(1.0))), 100u);
}

TEST(ToolpathPicture, HasTheAskedSizeOnWhiteWithTheColourBarFromLowToHigh) {
  ToolpathViews views = fiveLayers();
  PictureLayout layout;
  layout.width = 900;
  layout.height = 450;
  layout.title = "five layers";
  const RgbImage image = drawToolpathPicture(views, layout);
  ASSERT_EQ(image.width, 900);
  ASSERT_EQ(image.height, 450);
  EXPECT_EQ(image.bytes.size(), 900u * 450u * 3u);
  EXPECT_EQ(pixelAt(image, 0, image.height - 1).r, 255);
  EXPECT_EQ(pixelAt(image, image.width - 1, 0).g, 255);
  // Every layer's colour in both views, many times over.
  for (int layer = 0; layer < 5; ++layer) EXPECT_GT(pixelsOf(image, levels(rampColour(layer / 4.0))), 200u);
}

TEST(ToolpathPicture, DrawsAxesForAFileWithoutExtrusion) {
  ToolpathViews nothing;
  const RgbImage image = drawToolpathPicture(nothing, PictureLayout{});
  EXPECT_EQ(image.width, 1200);
  EXPECT_GT(pixelsOf(image, levels(ink)), 1000u);
}

TEST(ToolpathPicture, EncodesThePixelsDrawn) {
  ToolpathViews drawn = fiveLayers(), encoded = fiveLayers();
  const RgbImage image = drawToolpathPicture(drawn, PictureLayout{});
  std::vector<unsigned char> png;
  const auto keep = [&](const unsigned char* data, std::size_t size) {
    png.insert(png.end(), data, data + size);
    return true;
  };
  ASSERT_EQ(writeToolpathPicture(encoded, keep, PictureLayout{}), "");
#ifndef _WIN32
  const testing::PngPixels decoded = testing::decodePng(png.data(), png.size());
  ASSERT_TRUE(decoded.read);
  EXPECT_EQ(decoded.width, image.width);
  EXPECT_EQ(decoded.height, image.height);
  EXPECT_TRUE(decoded.rgb == image.bytes);
#else
  EXPECT_GT(png.size(), 1000u);
#endif
  // Bytes refused stop the picture there, with a reason.
  ToolpathViews refused = fiveLayers();
  int calls = 0;
  const auto refuse = [&calls](const unsigned char*, std::size_t) {
    ++calls;
    return false;
  };
  EXPECT_NE(writeToolpathPicture(refused, refuse, PictureLayout{}), "");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace visor::preflight
