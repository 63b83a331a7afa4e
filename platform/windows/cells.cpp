/*
 * Keeps a cell's byte as it is and masks its attribute down to the colour and grid-line bits.
 */
#include "platform/windows/cells.h"

namespace visor {

Win32CharInfo charInfoForCell(const Cell& cell) {
  constexpr std::uint16_t shown =
      attribute::colourMask | attribute::gridTop | attribute::gridLeft | attribute::gridRight;
  return Win32CharInfo{cell.character, static_cast<std::uint16_t>(cell.attribute & shown)};
}

}  // namespace visor
