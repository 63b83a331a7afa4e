/*
 * Measures how far a point lies outside a cylindrical build volume, from its overshoot past the
 * bed's edge and above the top or below the bed.
 */
#include "printer_volume.h"

#include <algorithm>
#include <cmath>

namespace visor::preflight {

OutsidePosition placeInVolume(const PrinterVolume& volume, double x, double y, double z) {
  OutsidePosition place{0, x, y, z};
  double radial = 0.0;
  if (volume.bedDiameter > 0.0) {
    radial = std::max(0.0, std::hypot(x, y) - volume.bedDiameter / 2.0);
    place.beyondEdge = radial > 0.0;
  }
  double vertical = 0.0;
  if (volume.maxHeight > 0.0 && z > volume.maxHeight) {
    vertical = z - volume.maxHeight;
    place.aboveTop = true;
  } else if (z < 0.0) {
    // The nozzle would have to go into the bed.
    vertical = -z;
    place.belowBed = true;
  }
  // 3 mm out and 4 mm up give 5.
  place.distance = std::hypot(radial, vertical);
  return place;
}

}  // namespace visor::preflight
