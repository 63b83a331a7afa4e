#pragma once

#include <cstdint>
#include <optional>

#include "preflight/gcode/findings.h"
#include "preflight/views/lattice_window.h"

namespace visor::preflight {

// Heights as 16-bit codes, so that a view can keep one per pixel: code 0
// is "nothing drawn", codes 1 to 65535 the cells of a lattice window over
// the heights seen so far, in order, so the highest code is the highest
// material. The window widens as heights come in; every widening at least
// recentres the heights or doubles the cells' width, so there are a few
// dozen at most, whatever the file.
class HeightCodes {
 public:
  static constexpr std::int64_t codeCount = 65535;

  // Takes in `z`; returns the window before, when it had to change (the
  // codes already given out must then be moved with `recode`).
  std::optional<LatticeWindow> takeIn(double z);

  std::uint16_t codeOf(double z) const { return static_cast<std::uint16_t>(window_.indexOf(z) + 1); }
  // The code that `code` of window `before` has now.
  std::uint16_t recode(const LatticeWindow& before, std::uint16_t code) const {
    return code == 0 ? 0 : static_cast<std::uint16_t>(before.indexIn(window_, code - 1) + 1);
  }
  // The middle of the heights that `code` stands for.
  double heightOf(std::uint16_t code) const {
    return (static_cast<double>(window_.first() + code - 1) + 0.5) * window_.cellWidth();
  }

  const ValueRange& heights() const { return heights_; }  // as taken in

 private:
  // 2^-12 mm, a quarter of a micrometre: the finest the codes go.
  static constexpr int finestExponent = -12;

  ValueRange heights_;
  LatticeWindow window_;
};

}  // namespace visor::preflight
