#pragma once

#include "findings.h"

namespace visor::preflight {

// A delta printer's build volume: a cylinder standing on the bed at Z 0,
// around the Z axis. A size of 0 leaves that side open.
struct PrinterVolume {
  double bedDiameter = 0.0;
  double maxHeight = 0.0;

  bool given() const { return bedDiameter > 0.0 || maxHeight > 0.0; }
};

// Where (x, y, z) lies against the volume: distance 0 when inside.
OutsidePosition placeInVolume(const PrinterVolume& volume, double x, double y, double z);

}  // namespace visor::preflight
