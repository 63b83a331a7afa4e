/*
 * Widens the height-code window as heights arrive, handing back the old window so earlier codes
 * can be moved.
 */
#include "preflight/views/height_codes.h"

#include <algorithm>

namespace visor::preflight {

std::optional<LatticeWindow> HeightCodes::takeIn(double z) {
  const bool first = !heights_.seen;
  heights_.include(z);
  if (!first && window_.holds(z)) return std::nullopt;
  const LatticeWindow before = window_;
  // Never below the current exponent, so a recode only merges cells into coarser ones.
  const int exponent = exponentToHold(heights_.min, heights_.max, codeCount,
                                      first ? finestExponent : std::max(finestExponent, window_.exponent()));
  window_ = centredWindow(heights_.min, heights_.max, codeCount, exponent);
  // No codes exist yet after the first height.
  if (first) return std::nullopt;
  return before;
}

}  // namespace visor::preflight
