#include "height_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace visor::inspect {
namespace {

// What a cell around (u, v) holds, whatever the grid's cell size now.
float around(const HeightGrid& grid, double u, double v) {
  const double half = grid.cellSize() / 2.0;
  return grid.highestIn(u - half, v - half, u + half, v + half);
}

TEST(HeightGrid, KeepsEverySegmentAsItWidensToTakeThemIn) {
  struct Segment {
    double u0, v0, u1, v1;
    float height;
  };
  // A walk that keeps stepping outwards, so the grid has to widen and
  // re-centre many times, and comes back over cells already drawn.
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> step(-1.0, 1.0);
  std::vector<Segment> segments;
  double u = 0.0, v = 0.0, reach = 0.5;
  for (int i = 0; i < 20000; ++i) {
    reach *= 1.0004;
    const double nextU = std::clamp(u + step(random) * reach, -300.0, 300.0);
    const double nextV = std::clamp(v + step(random) * reach, -200.0, 400.0);
    segments.push_back({u, v, nextU, nextV, static_cast<float>(i % 97)});
    u = nextU;
    v = nextV;
  }
  HeightGrid grid(256, 1.0 / 1024.0);
  for (const Segment& s : segments) grid.addSegment(s.u0, s.v0, s.u1, s.v1, s.height);

  EXPECT_GT(grid.cellSize(), 1.0 / 1024.0);
  for (const Segment& s : segments) {
    SCOPED_TRACE(s.height);
    EXPECT_GE(around(grid, s.u0, s.v0), s.height);
    EXPECT_GE(around(grid, (s.u0 + s.u1) / 2.0, (s.v0 + s.v1) / 2.0), s.height);
    EXPECT_GE(around(grid, s.u1, s.v1), s.height);
  }
  EXPECT_LE(grid.uRange().min, -1.0);
  EXPECT_GE(grid.vRange().max, 1.0);
}

TEST(HeightGrid, CellsKeepTheHighestValueAndStayEmptyWhereNothingWasDrawn) {
  HeightGrid grid(64, 1.0);
  grid.addSegment(0.5, 0.5, 10.5, 0.5, 2.0f);
  grid.addSegment(5.5, -4.5, 5.5, 4.5, 7.0f);  // crosses the first at (5.5, 0.5)
  grid.addSegment(0.5, 0.5, 10.5, 0.5, 1.0f);  // lower, drawn later
  EXPECT_EQ(around(grid, 2.5, 0.5), 2.0f);
  EXPECT_EQ(around(grid, 5.5, 0.5), 7.0f);
  EXPECT_EQ(around(grid, 5.5, 3.5), 7.0f);
  EXPECT_EQ(around(grid, 2.5, 3.5), HeightGrid::kEmpty);
  EXPECT_EQ(grid.highestIn(-100.0, -100.0, 100.0, 100.0), 7.0f);
  EXPECT_EQ(grid.highestIn(20.0, 20.0, 30.0, 30.0), HeightGrid::kEmpty);

  // Far away: cells merge, and the crossing keeps the higher value.
  grid.addSegment(1000.0, 1000.0, 1001.0, 1000.0, 3.0f);
  EXPECT_GE(grid.cellSize(), 16.0);
  EXPECT_EQ(around(grid, 5.5, 0.5), 7.0f);
  EXPECT_EQ(around(grid, 1000.5, 1000.0), 3.0f);
  EXPECT_EQ(grid.highestIn(400.0, 400.0, 600.0, 600.0), HeightGrid::kEmpty);
}

}  // namespace
}  // namespace visor::inspect
