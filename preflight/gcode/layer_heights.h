#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace visor::preflight {

// A metre of print in layers of 0.01 mm: far beyond any printer's file
// (visor's has 486 layers), and counting on would let the file decide the
// memory (a table of up to 2 MiB holds this many).
inline constexpr std::size_t maxLayersCounted = 100'000;

// The distinct heights a file extrudes at. Heights that round to the same
// micrometre are one layer: a script's 0.1 + 0.2 writes Z0.30000000000000004
// beside Z0.3, and both print, and read in the report, as 0.300.
class LayerHeights {
 public:
  void add(double z);

  // Up to maxLayersCounted; past it, capped() tells.
  std::uint64_t count() const { return count_; }
  bool capped() const { return capped_; }

 private:
  bool insert(double key);
  void grow();

  // Open addressing on micrometre keys; NaN marks a free slot.
  std::vector<double> slots_;
  std::size_t count_ = 0;
  bool capped_ = false;
  double last_ = 0.0;  // a layer's other moves skip the table
  bool any_ = false;
};

}  // namespace visor::preflight
