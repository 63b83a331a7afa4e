#pragma once

#include <cstdint>
#include <vector>

#include "preflight/gcode/findings.h"
#include "preflight/views/lattice_window.h"

namespace visor::preflight {

// One view of the toolpath as a square raster that keeps, per pixel, the
// code of the highest material drawn there (0 for none); a view from above
// shows the highest material, as the print itself does. Each move costs
// its length in pixels, at most the raster's diagonal, however the moves
// overlap. The raster covers a window of the plane (u, v); when a move
// falls outside it, the window widens, merging blocks of pixels, so memory
// stays the same however many moves come.
class ViewRaster {
 public:
  // Pixels are 2^finestExponent mm at the finest, and twice as wide at
  // each widening.
  explicit ViewRaster(int side = 1280, int finestExponent = -7);

  // A move's centre line, one pixel wide. Returns the pixels it took.
  std::uint64_t addLine(double u0, double v0, double u1, double v1, std::uint16_t code);

  // Gives every pixel drawn the code `codeNow(code)`, which must keep the
  // codes' order.
  template <typename Recode>
  void recode(Recode codeNow) {
    if (empty()) return;
    const Box box = drawnBox();
    for (std::int64_t row = box.top; row <= box.bottom; ++row) {
      for (std::int64_t column = box.left; column <= box.right; ++column) {
        std::uint16_t& code = at(column, row);
        code = codeNow(code);
      }
    }
  }

  // Doubles the pixels' size, halving what later moves cost.
  void coarsen();

  // Widens every line to `width` pixels: each pixel takes the highest code
  // of a disc that wide around it.
  void thicken(int width);

  bool empty() const { return codes_.empty(); }
  const ValueRange& uRange() const { return uSeen_; }  // over everything drawn
  const ValueRange& vRange() const { return vSeen_; }

  int side() const { return side_; }
  // Columns from the left; rows from the top, so row r is the window's
  // cell side - 1 - r of v.
  const LatticeWindow& columns() const { return u_; }
  const LatticeWindow& rows() const { return v_; }
  std::uint16_t code(std::int64_t column, std::int64_t row) const {
    return codes_[static_cast<std::size_t>(row * side_ + column)];
  }

 private:
  struct Box {
    std::int64_t left, top, right, bottom;  // inclusive
  };

  std::uint16_t& at(std::int64_t column, std::int64_t row) {
    return codes_[static_cast<std::size_t>(row * side_ + column)];
  }
  std::int64_t rowOf(double v) const { return side_ - 1 - v_.indexOf(v); }
  // Within the window with room left for widening the lines at the end:
  // a sixteenth of the window on every side, beyond half a nozzle's width
  // at the finest pixels.
  bool holds(double u, double v) const {
    const std::int64_t margin = side_ / 16;
    const std::int64_t column = u_.indexOf(u), row = v_.indexOf(v);
    return column >= margin && column < side_ - margin && row >= margin && row < side_ - margin;
  }
  Box drawnBox() const;
  void fitWindows(int minExponent);
  void merge(const Box& before, const LatticeWindow& oldU, const LatticeWindow& oldV);
  std::uint64_t drawLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint16_t code);

  int side_;
  int finestExponent_;
  LatticeWindow u_, v_;
  ValueRange uSeen_, vSeen_;
  std::vector<std::uint16_t> codes_;  // row by row; empty until the first move
};

}  // namespace visor::preflight
