#include "preflight/views/view_raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace visor::preflight {
namespace {

// The code of the pixel that holds the point (u, v).
std::uint16_t codeAt(const ViewRaster& raster, double u, double v) {
  const std::int64_t column = raster.columns().indexOf(u);
  const std::int64_t row = raster.side() - 1 - raster.rows().indexOf(v);
  if (column < 0 || row < 0 || column >= raster.side() || row >= raster.side()) return 0;
  return raster.code(column, row);
}

std::size_t drawnPixels(const ViewRaster& raster) {
  std::size_t count = 0;
  for (std::int64_t row = 0; row < raster.side(); ++row) {
    for (std::int64_t column = 0; column < raster.side(); ++column) count += raster.code(column, row) != 0;
  }
  return count;
}

// Dashes and dots on a 3 mm grid, laid along a square spiral so that the
// window keeps widening and moving, from a few millimetres to a hundred.
struct Mark {
  double u, v;
  bool dot;
  std::uint16_t code;
};

std::vector<Mark> spiralOfMarks() {
  std::vector<Mark> marks;
  int u = 0, v = 0, du = 1, dv = 0, run = 1;
  while (marks.size() < 400) {
    for (int twice = 0; twice < 2; ++twice) {
      for (int step = 0; step < run; ++step) {
        marks.push_back({u * 3.0, v * 3.0, marks.size() % 3 == 0, static_cast<std::uint16_t>(marks.size() + 1)});
        u += du;
        v += dv;
      }
      const int turned = du;
      du = -dv;
      dv = turned;
    }
    ++run;
  }
  return marks;
}

void expectMarksInPlace(const ViewRaster& raster, const std::vector<Mark>& marks) {
  for (const Mark& mark : marks) {
    SCOPED_TRACE(testing::Message() << "mark at " << mark.u << ", " << mark.v);
    EXPECT_EQ(codeAt(raster, mark.u, mark.v), mark.code);
    // Halfway to the next marks nothing was drawn.
    EXPECT_EQ(codeAt(raster, mark.u + 1.5, mark.v), 0);
    EXPECT_EQ(codeAt(raster, mark.u, mark.v + 1.5), 0);
  }
}

TEST(ViewRaster, KeepsEveryMoveInPlaceAsItWidensAndCoarsens) {
  const std::vector<Mark> marks = spiralOfMarks();
  ViewRaster raster(512, -8);
  for (const Mark& mark : marks) {
    const double half = mark.dot ? 0.0 : 0.5;
    raster.addLine(mark.u - half, mark.v, mark.u + half, mark.v, mark.code);
  }
  EXPECT_DOUBLE_EQ(raster.uRange().min, -30.5);
  EXPECT_DOUBLE_EQ(raster.vRange().max, 30.0);
  EXPECT_GT(raster.columns().exponent(), -8);
  expectMarksInPlace(raster, marks);

  const int exponent = raster.columns().exponent();
  raster.coarsen();
  EXPECT_EQ(raster.columns().exponent(), exponent + 1);
  expectMarksInPlace(raster, marks);
}

TEST(ViewRaster, KeepsTheHighestCodeWhereLinesCrossAndCostsTheirLength) {
  ViewRaster raster(64, 0);
  EXPECT_EQ(raster.addLine(0.0, 0.0, 20.0, 0.0, 5), 21u);
  EXPECT_EQ(raster.addLine(10.0, -10.0, 10.0, 10.0, 3), 21u);
  EXPECT_EQ(raster.addLine(0.0, 0.0, 15.0, 15.0, 9), 16u);
  EXPECT_EQ(raster.addLine(4.5, 4.5, 4.5, 4.5, 1), 1u);
  EXPECT_EQ(codeAt(raster, 10.0, 0.0), 5);  // the lower line drawn later stays below
  EXPECT_EQ(codeAt(raster, 0.0, 0.0), 9);
  EXPECT_EQ(codeAt(raster, 4.5, 4.5), 9);
  EXPECT_EQ(codeAt(raster, 10.0, 5.0), 3);
  EXPECT_EQ(codeAt(raster, 7.0, 7.0), 9);
  EXPECT_EQ(codeAt(raster, 20.0, 0.0), 5);
  EXPECT_EQ(drawnPixels(raster), 21u + 21u + 16u - 3u);
}

TEST(ViewRaster, ThickensEveryPixelToADiscOfTheWidth) {
  struct Case {
    int width;
    std::size_t pixels;  // of a dot so widened
  };
  // Odd widths centre on the dot, even ones on its corner.
  for (const Case c : {Case{1, 1}, Case{2, 4}, Case{3, 9}, Case{4, 12}, Case{5, 21}, Case{9, 69}}) {
    SCOPED_TRACE(testing::Message() << "width " << c.width);
    ViewRaster raster(64, 0);
    raster.addLine(0.0, 0.0, 0.0, 0.0, 7);
    raster.addLine(30.0, 30.0, 30.0, 30.0, 2);  // far off, so that the discs do not meet
    raster.thicken(c.width);
    EXPECT_EQ(drawnPixels(raster), 2 * c.pixels);
    EXPECT_EQ(codeAt(raster, 0.0, 0.0), 7);
    EXPECT_EQ(codeAt(raster, 30.0, 30.0), 2);
    // As wide and as tall as asked, through the dot.
    int across = 0, down = 0;
    for (int d = -10; d <= 10; ++d) {
      across += codeAt(raster, d, 0.0) == 7;
      down += codeAt(raster, 0.0, d) == 7;
    }
    EXPECT_EQ(across, c.width);
    EXPECT_EQ(down, c.width);
  }
}

TEST(ViewRaster, ThickenedLinesKeepTheHigherCodeWhereTheyMeet) {
  ViewRaster raster(64, 0);
  raster.addLine(-10.0, 0.0, 10.0, 0.0, 4);
  raster.addLine(-10.0, 2.0, 10.0, 2.0, 8);
  raster.thicken(3);
  EXPECT_EQ(codeAt(raster, 0.0, -1.0), 4);
  EXPECT_EQ(codeAt(raster, 0.0, 0.0), 4);
  EXPECT_EQ(codeAt(raster, 0.0, 1.0), 8);  // both reach this row
  EXPECT_EQ(codeAt(raster, 0.0, 3.0), 8);
  EXPECT_EQ(codeAt(raster, 0.0, 4.0), 0);
}

}  // namespace
}  // namespace visor::preflight
