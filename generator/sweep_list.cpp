/*
 * Builds and walks the base phase's X list. appendSweepUp pushes start, start + 0.04 and so on
 * while each value is below end. sweepX emits one X move per value. sweepXBack reverses the list
 * in place, sweeps, and reverses it back, so the list is in forward order between calls.
 */
#include <algorithm>

#include "generator/float_step.h"
#include "generator/generator.h"

namespace visor {

void appendSweepUp(SweepList& list, float start, float end) {
  // From -71 to 71 that is about 3550 values; the exact count follows the float rounding of each
  // step.
  for (float v = start; end > v; v = stepped(v, 0.04)) list.values.push_back(v);
}

void reverseSweepList(SweepList& list) { std::reverse(list.values.begin(), list.values.end()); }

void sweepX(Generator& generator) {
  for (float x : generator.sweeps.values) {
    if (generator.stopped) return;
    emitXMove(generator, x);
  }
}

void sweepXBack(Generator& generator) {
  reverseSweepList(generator.sweeps);
  sweepX(generator);
  reverseSweepList(generator.sweeps);
}

}  // namespace visor
