/*
 * Lays the base. An X list from -71 up to just below 71 in 0.04 steps is built once. It is then
 * swept forward and back with Z rises between sweeps, over five rows, and each of the first four
 * rows drops Z and moves Y before the next one starts.
 */
#include <cmath>

#include "generator/generator.h"

namespace visor {

static void sendRowLine(Generator& generator, double y) {
  GcodeLine& line = generator.line;
  clearLine(line);
  appendText(line, "G1 Y");
  appendFixed3(line, y);
  appendText(line, "\n");
  sendLine(generator);
}

static void zSteps(Generator& generator, ZDirection direction, int count) {
  for (int i = 0; i < count; ++i) emitZStep(generator, direction);
}

void runBasePhase(Generator& generator) {
  constexpr float start = -71.0f;
  appendSweepUp(generator.sweeps, start, static_cast<float>(std::fabs(static_cast<double>(start))));
  // Y positions for rows two to five; the fifth row moves nowhere afterwards, so only four values
  // are needed.
  static constexpr double nextRowY[] = {71.2, 70.4, 69.6, 68.8};

  sweepX(generator);
  for (int row = 0; row < 5 && !generator.stopped; ++row) {
    zSteps(generator, ZDirection::Up, 2);
    sweepXBack(generator);
    zSteps(generator, ZDirection::Up, 2);
    sweepX(generator);
    zSteps(generator, ZDirection::Up, 2);
    sweepXBack(generator);
    if (row < 4) {
      // Each of the first four rows rises 0.2 three times and then drops 0.6, so it returns to its
      // starting Z. The fifth row keeps its +0.6.
      zSteps(generator, ZDirection::Down, 6);
      sendRowLine(generator, nextRowY[row]);
      sweepX(generator);
    }
  }

  // Ends with the travel line back to (-70, 72) at the current Z.
  sendTravelLine(generator);
}

}  // namespace visor
