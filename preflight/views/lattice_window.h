#pragma once

#include <cmath>
#include <cstdint>

namespace visor::preflight {

// A run of `cells` neighbouring cells of one lattice on a line: cell g of
// the lattice of exponent e covers [g * 2^e, (g + 1) * 2^e). As widths are
// powers of two, a wider lattice's cell is a whole block of a narrower
// one's, so what was kept per cell merges exactly when a window widens,
// and the arithmetic is exact and the same on every system.
class LatticeWindow {
 public:
  LatticeWindow() = default;
  LatticeWindow(int exponent, std::int64_t first, std::int64_t cells)
      : exponent_(exponent), first_(first), cells_(cells), perCell_(std::ldexp(1.0, -exponent)) {}

  int exponent() const { return exponent_; }
  std::int64_t first() const { return first_; }  // the lattice index of the window's first cell
  std::int64_t cells() const { return cells_; }
  double cellWidth() const { return std::ldexp(1.0, exponent_); }

  // The lattice index of the cell that holds `value`; a power of two
  // scales exactly.
  std::int64_t latticeIndex(double value) const { return static_cast<std::int64_t>(std::floor(value * perCell_)); }
  // The position in this window of `value` (may lie outside it).
  std::int64_t indexOf(double value) const { return latticeIndex(value) - first_; }
  bool holds(double value) const {
    const std::int64_t index = indexOf(value);
    return index >= 0 && index < cells_;
  }
  // Where this window's cell `index` lies in `wider`, the same lattice or
  // a coarser one.
  std::int64_t indexIn(const LatticeWindow& wider, std::int64_t index) const {
    return ((first_ + index) >> (wider.exponent_ - exponent_)) - wider.first_;
  }

 private:
  int exponent_ = 0;
  std::int64_t first_ = 0;
  std::int64_t cells_ = 1;
  double perCell_ = 1.0;  // 2^-exponent
};

// The narrowest exponent, from `minExponent` up, at which [low, high]
// takes at most three quarters of `cells` cells, so that a range that
// grows bit by bit seldom needs another one.
int exponentToHold(double low, double high, std::int64_t cells, int minExponent);

// The window of `cells` cells at `exponent` with [low, high] in its middle.
LatticeWindow centredWindow(double low, double high, std::int64_t cells, int exponent);

}  // namespace visor::preflight
