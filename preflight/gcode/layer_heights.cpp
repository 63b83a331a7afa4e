#include "preflight/gcode/layer_heights.h"

#include <bit>
#include <cmath>
#include <limits>
#include <utility>

namespace visor::preflight {

namespace {

constexpr std::size_t firstSlots = 1024;

std::size_t slotOf(double key, std::size_t slotCount) {
  // Fibonacci hashing of the key's bits; slotCount is a power of two.
  const std::uint64_t mixed = std::bit_cast<std::uint64_t>(key) * 0x9e3779b97f4a7c15u;
  return static_cast<std::size_t>(mixed >> (64 - std::countr_zero(slotCount)));
}

}  // namespace

void LayerHeights::add(double z) {
  if (capped_ || (any_ && z == last_)) return;
  last_ = z;
  any_ = true;
  // Whole micrometres, in millimetres again so that no height overflows;
  // past 1e15 mm a double holds no finer step anyway. Adding 0.0 makes -0
  // the key of +0.
  const double key = (std::fabs(z) < 1e15 ? std::round(z * 1000.0) / 1000.0 : z) + 0.0;
  const bool full = count_ == maxLayersCounted;
  if (insert(key) && full) capped_ = true;
}

bool LayerHeights::insert(double key) {
  if (slots_.empty()) slots_.assign(firstSlots, std::numeric_limits<double>::quiet_NaN());
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = slotOf(key, slots_.size());; slot = (slot + 1) & mask) {
    if (slots_[slot] == key) return false;
    if (std::isnan(slots_[slot])) {
      if (count_ == maxLayersCounted) return true;  // new, but not kept
      slots_[slot] = key;
      ++count_;
      if (2 * count_ > slots_.size()) grow();
      return true;
    }
  }
}

void LayerHeights::grow() {
  const std::vector<double> old = std::move(slots_);
  slots_.assign(old.size() * 2, std::numeric_limits<double>::quiet_NaN());
  const std::size_t mask = slots_.size() - 1;
  for (const double key : old) {
    if (std::isnan(key)) continue;
    std::size_t slot = slotOf(key, slots_.size());
    while (!std::isnan(slots_[slot])) slot = (slot + 1) & mask;
    slots_[slot] = key;
  }
}

}  // namespace visor::preflight
