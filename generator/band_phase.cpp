/*
 * Emits the band phase: passCount passes of staircase chevrons. Each pass walks X up to 70 and
 * back down to -70 while Y zigzags by 0.04 per step. During the first walledPassCount passes,
 * straight Y runs are added at the band's ends, and Z rises between passes. Every loop also tests
 * generator.stopped, so a sink that refuses a line ends the phase at the next check. All position
 * changes go through stepped, so they carry 32-bit float rounding.
 */
#include "generator/float_step.h"
#include "generator/generator.h"

namespace visor {

namespace {

constexpr int passCount = 242;
constexpr int walledPassCount = 70;

// One step of a straight run along Y at the band's ends.
void straightStep(Generator& generator, double yStep) {
  // The extrusion line prints E before adding 0.01, and the Y line prints Y before its step.
  emitExtrusion(generator, 0.01);
  emitFeedMove(generator, Axis::Y);
  generator.state.y = stepped(generator.state.y, yStep);
}

// Steps Y by -0.04 until it is at or below -72; starting from 72 that takes about 3600 steps of
// two lines each.
void descend(Generator& generator) {
  while (static_cast<double>(generator.state.y) > -72.0 && !generator.stopped) straightStep(generator, -0.04);
}

void climb(Generator& generator) {
  while (static_cast<double>(generator.state.y) < 72.0 && !generator.stopped) straightStep(generator, 0.04);
}

// One staircase step of a chevron: the X and Y lines both show the position
// at the start of the step.
void chevronStep(Generator& generator, double xStep, double yStep) {
  MachineState& state = generator.state;
  emitExtrusion(generator, 0.02);
  emitFeedMove(generator, Axis::X);
  state.x = stepped(state.x, xStep);
  emitFeedMove(generator, Axis::Y);
  state.y = stepped(state.y, yStep);
}

// Four Z moves that total 0.35, each printed after its own step.
void rise(Generator& generator) {
  MachineState& state = generator.state;
  for (double step : {0.1, 0.1, 0.1, 0.05}) {
    state.z = stepped(state.z, step);
    emitFeedMove(generator, Axis::Z);
  }
}

// Widens X to double so the loop bounds compare against the exact float value.
double widenedX(const Generator& generator) { return static_cast<double>(generator.state.x); }

}  // namespace

void runBandPhase(Generator& generator) {
  int passIndex = 0;
  while (passIndex < passCount && !generator.stopped) {
    if (passIndex < walledPassCount) descend(generator);
    do {
      chevronStep(generator, 0.1, -0.04);
    } while (widenedX(generator) < 0.0 && !generator.stopped);
    do {
      chevronStep(generator, 0.1, 0.04);
    } while (widenedX(generator) < 70.0 && !generator.stopped);
    // The first pass lifts Z only at its end. Every later pass lifts here as well, so it climbs
    // 0.7 in all.
    if (passIndex > 0) rise(generator);
    if (passIndex < walledPassCount) {
      climb(generator);
      descend(generator);
    }
    do {
      chevronStep(generator, -0.1, -0.04);
    } while (widenedX(generator) > 0.0 && !generator.stopped);
    do {
      chevronStep(generator, -0.1, 0.04);
    } while (widenedX(generator) > -70.0 && !generator.stopped);
    ++passIndex;
    // passIndex has already been incremented, so the last walled pass (index 69 becomes 70) skips
    // this closing climb.
    if (passIndex < walledPassCount) climb(generator);
    rise(generator);
  }
}

}  // namespace visor
