#include "preflight/views/lattice_window.h"

namespace visor::preflight {

namespace {

// Far beyond any plausible coordinate (the views take none past 1e6 mm)
// at the finest lattice used.
constexpr int maxWidenings = 80;

}  // namespace

int exponentToHold(double low, double high, std::int64_t cells, int minExponent) {
  const std::int64_t usable = cells - cells / 4;
  int exponent = minExponent;
  for (int widening = 0; widening < maxWidenings; ++widening, ++exponent) {
    const LatticeWindow lattice(exponent, 0, cells);
    if (lattice.latticeIndex(high) - lattice.latticeIndex(low) < usable) break;
  }
  return exponent;
}

LatticeWindow centredWindow(double low, double high, std::int64_t cells, int exponent) {
  const LatticeWindow lattice(exponent, 0, cells);
  const std::int64_t lowIndex = lattice.latticeIndex(low);
  const std::int64_t used = lattice.latticeIndex(high) - lowIndex + 1;
  return LatticeWindow(exponent, lowIndex - (cells - used) / 2, cells);
}

}  // namespace visor::preflight
