#pragma once

#include "common/line_sink.h"

namespace visor {

// The print head as the generator sees it. Positions and E are 32-bit floats
// on purpose: the file reproduces their rounding to the last digit.
struct MachineState {
  float x = -70.0f;
  float y = 72.0f;
  float z = 0.0f;
  float e = 0.0f;
  LineSink* client = nullptr;
};

}  // namespace visor
