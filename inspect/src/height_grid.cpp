/*
 * Keeps a fixed-size square raster of maximum heights over a window that moves and coarsens as
 * segments arrive. addSegment tests each segment's bounding box against the window. When the box
 * falls outside, takeIn chooses how many times to double the cell size and where the new origin
 * goes, and rebuild moves the existing data there, merging cells by maximum. The segment is then
 * sampled into the cells. The ranges u_ and v_ cover everything drawn and set both the fit test
 * and the block that rebuild moves.
 */
#include "height_grid.h"

#include <algorithm>
#include <cmath>

namespace visor::inspect {

HeightGrid::HeightGrid(int cellsPerSide, double firstCellSize)
    : side_(cellsPerSide),
      cellSize_(firstCellSize),
      perCell_(1.0 / firstCellSize),
      cells_(static_cast<std::size_t>(cellsPerSide) * static_cast<std::size_t>(cellsPerSide),
             kEmpty) {}

std::int64_t HeightGrid::cellOf(double coordinate) const {
  // floor rather than truncation, so negative coordinates land in the cell below: at a cell size
  // of 1/128, -0.001 maps to cell -1.
  return static_cast<std::int64_t>(std::floor(coordinate * perCell_));
}

void HeightGrid::takeIn(double uMin, double vMin, double uMax, double vMax) {
  // Widens the box to cover all earlier data as well, since the new window must hold both.
  if (u_.seen) {
    uMin = std::min(uMin, u_.min);
    uMax = std::max(uMax, u_.max);
    vMin = std::min(vMin, v_.min);
    vMax = std::max(vMax, v_.max);
  }
  std::int64_t uLow = cellOf(uMin);
  std::int64_t uHigh = cellOf(uMax);
  std::int64_t vLow = cellOf(vMin);
  std::int64_t vHigh = cellOf(vMax);
  const std::int64_t side = side_;
  // If everything already fits, the window stays as it is.
  if (u_.seen && uLow >= originU_ && uHigh < originU_ + side && vLow >= originV_ &&
      vHigh < originV_ + side) {
    return;
  }
  // Widen until the data fills at most three quarters of the window, then
  // centre it: the slack left keeps later re-centring rare.
  int doublings = 0;
  // Shifting right is floor division by two, negative indices included. With side 2048 the limit
  // is 1536 cells, so a span of 3000 cells needs one doubling.
  while (std::max(uHigh - uLow, vHigh - vLow) + 1 > side * 3 / 4) {
    uLow >>= 1;
    uHigh >>= 1;
    vLow >>= 1;
    vHigh >>= 1;
    ++doublings;
  }
  // Centring example: a 1500-cell span in a 2048-cell window puts the origin (2048 - 1500) / 2 =
  // 274 cells below the low index.
  rebuild(doublings, uLow - (side - (uHigh - uLow + 1)) / 2,
          vLow - (side - (vHigh - vLow + 1)) / 2);
}

// Runs before u_ and v_ take in the new segment, so the block covers only earlier data. With no
// data yet, it just sets the cell size and origin.
void HeightGrid::rebuild(int doublings, std::int64_t newOriginU, std::int64_t newOriginV) {
  if (u_.seen) {
    // Only the block that holds data moves: lift it out, then put it back
    // merged at its new place. A cell of slack on each side covers a
    // sample that rounding put just past its segment's end.
    const std::int64_t last = side_ - 1;
    const std::int64_t firstColumn = std::max<std::int64_t>(cellOf(u_.min) - originU_ - 1, 0);
    const std::int64_t lastColumn = std::min<std::int64_t>(cellOf(u_.max) - originU_ + 1, last);
    const std::int64_t firstRow = std::max<std::int64_t>(cellOf(v_.min) - originV_ - 1, 0);
    const std::int64_t lastRow = std::min<std::int64_t>(cellOf(v_.max) - originV_ + 1, last);
    const auto width = static_cast<std::size_t>(lastColumn - firstColumn + 1);
    const auto side = static_cast<std::size_t>(side_);
    std::vector<float> block;
    block.reserve(width * static_cast<std::size_t>(lastRow - firstRow + 1));
    for (std::int64_t row = firstRow; row <= lastRow; ++row) {
      const auto rowStart = cells_.begin() + static_cast<std::ptrdiff_t>(
                                                 static_cast<std::size_t>(row) * side +
                                                 static_cast<std::size_t>(firstColumn));
      block.insert(block.end(), rowStart, rowStart + static_cast<std::ptrdiff_t>(width));
      // Clears the old place before writing, since merged values may land in cells of the block
      // itself.
      std::fill(rowStart, rowStart + static_cast<std::ptrdiff_t>(width), kEmpty);
    }
    std::size_t index = 0;
    for (std::int64_t row = firstRow; row <= lastRow; ++row) {
      // The old absolute row shifted by doublings gives the row at the new size; clamping keeps
      // edge data inside the raster.
      const std::int64_t newRow =
          std::clamp(((originV_ + row) >> doublings) - newOriginV, std::int64_t{0}, last);
      for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
        const float value = block[index++];
        if (value == kEmpty) continue;
        const std::int64_t newColumn =
            std::clamp(((originU_ + column) >> doublings) - newOriginU, std::int64_t{0}, last);
        float& target =
            cells_[static_cast<std::size_t>(newRow) * side + static_cast<std::size_t>(newColumn)];
        // Merged cells keep the maximum, the same rule addSegment uses.
        target = std::max(target, value);
      }
    }
  }
  // ldexp scales by 2^doublings exactly, so the cell size stays a power of two.
  cellSize_ = std::ldexp(cellSize_, doublings);
  perCell_ = 1.0 / cellSize_;
  originU_ = newOriginU;
  originV_ = newOriginV;
}

void HeightGrid::addSegment(double u0, double v0, double u1, double v1, float height) {
  const double uMin = std::min(u0, u1), uMax = std::max(u0, u1);
  const double vMin = std::min(v0, v1), vMax = std::max(v0, v1);
  // Most segments fall inside the window; the cell sizes being powers of
  // two make this test agree exactly with the cell arithmetic in takeIn.
  const double windowU = static_cast<double>(originU_) * cellSize_;
  const double windowV = static_cast<double>(originV_) * cellSize_;
  const double windowSize = side_ * cellSize_;
  // The first segment always goes through takeIn, which picks the initial origin and cell size.
  if (!u_.seen || uMin < windowU || uMax >= windowU + windowSize || vMin < windowV ||
      vMax >= windowV + windowSize) {
    takeIn(uMin, vMin, uMax, vMax);
  }
  // Ranges are updated only after takeIn, so rebuild moves only the cells that held data before
  // this segment.
  u_.include(u0);
  u_.include(u1);
  v_.include(v0);
  v_.include(v1);

  // Samples no further apart than a cell, so the cells hit form a line.
  const double cu0 = u0 * perCell_ - static_cast<double>(originU_);
  const double cv0 = v0 * perCell_ - static_cast<double>(originV_);
  const double du = u1 * perCell_ - static_cast<double>(originU_) - cu0;
  const double dv = v1 * perCell_ - static_cast<double>(originV_) - cv0;
  // Example: a segment spanning 3.5 cells in u and 1.2 in v gives 4 steps, sampled at t = 0, 0.25,
  // 0.5, 0.75, 1. A zero-length segment draws one cell.
  const auto steps = static_cast<int>(std::ceil(std::max(std::fabs(du), std::fabs(dv))));
  const auto side = static_cast<std::size_t>(side_);
  const double last = side_ - 1;
  for (int step = 0; step <= steps; ++step) {
    const double t = steps == 0 ? 0.0 : static_cast<double>(step) / steps;
    // Clamping keeps samples that rounding pushed just past the window in the edge cells.
    const auto column = static_cast<std::size_t>(std::clamp(std::floor(cu0 + du * t), 0.0, last));
    const auto row = static_cast<std::size_t>(std::clamp(std::floor(cv0 + dv * t), 0.0, last));
    float& cell = cells_[row * side + column];
    cell = std::max(cell, height);
  }
}

// The last column is the cell holding the point just below u1, but never less than u0's cell. For
// example, with cell size 1, u0 2.5 and u1 4.0 read columns 2 and 3, and a zero-width range still
// reads one cell.
float HeightGrid::highestIn(double u0, double v0, double u1, double v1) const {
  const std::int64_t side = side_;
  const std::int64_t firstColumn = std::max<std::int64_t>(cellOf(u0) - originU_, 0);
  const std::int64_t lastColumn = std::min<std::int64_t>(
      std::max(cellOf(u0), static_cast<std::int64_t>(std::ceil(u1 * perCell_)) - 1) - originU_,
      side - 1);
  const std::int64_t firstRow = std::max<std::int64_t>(cellOf(v0) - originV_, 0);
  const std::int64_t lastRow = std::min<std::int64_t>(
      std::max(cellOf(v0), static_cast<std::int64_t>(std::ceil(v1 * perCell_)) - 1) - originV_,
      side - 1);
  float highest = kEmpty;
  // A rectangle wholly outside the window leaves first above last, so kEmpty is returned.
  for (std::int64_t row = firstRow; row <= lastRow; ++row) {
    for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
      highest = std::max(highest, cells_[static_cast<std::size_t>(row * side + column)]);
    }
  }
  return highest;
}

}  // namespace visor::inspect
