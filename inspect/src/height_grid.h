#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "inspection.h"

namespace visor::inspect {

// The highest value drawn into each cell of a square raster over a window
// of the plane (u, v). The window widens to take in whatever is drawn, by
// doubling the cell size and merging cells, so memory stays the same
// however many segments stream in, and the detail left is still finer than
// a picture of the whole needs.
class HeightGrid {
 public:
  static constexpr float kEmpty = -std::numeric_limits<float>::infinity();

  // Cell sizes stay powers of two so that merging never moves a point
  // into a different cell than a coarse grid would have put it in.
  explicit HeightGrid(int cellsPerSide = 2048, double firstCellSize = 1.0 / 128.0);

  void addSegment(double u0, double v0, double u1, double v1, float height);

  bool empty() const { return !u_.seen; }
  const ValueRange& uRange() const { return u_; }  // over everything drawn
  const ValueRange& vRange() const { return v_; }
  double cellSize() const { return cellSize_; }
  int cellsPerSide() const { return side_; }

  // Highest value among the cells that overlap [u0, u1) x [v0, v1), or kEmpty.
  float highestIn(double u0, double v0, double u1, double v1) const;

 private:
  void takeIn(double uMin, double vMin, double uMax, double vMax);
  void rebuild(int doublings, std::int64_t newOriginU, std::int64_t newOriginV);
  std::int64_t cellOf(double coordinate) const;

  int side_;
  double cellSize_;
  double perCell_;  // 1 / cellSize_
  std::int64_t originU_ = 0;  // index of column 0 among all cells of this size
  std::int64_t originV_ = 0;
  std::vector<float> cells_;  // rows of constant v
  ValueRange u_, v_;
};

}  // namespace visor::inspect
