#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/user_settings.h"
#include "generator/gcode_line.h"
#include "generator/machine_state.h"

namespace visor {

// X coordinates of the base phase's passes, computed once and walked in
// both directions.
struct SweepList {
  std::vector<float> values;
};

// Everything the generator thread owns while it writes the program.
struct Generator {
  MachineState state;
  std::uint16_t feedRate = 0;
  const char* speedText = "";
  const char* temperatureText = "";
  SweepList sweeps;
  GcodeLine line;
  bool stopped = false;  // the sink wants no more lines: every loop ends
};

// The generator's state at thread start, derived from the entries.
Generator makeGenerator(const UserSettings& settings, LineSink& client);

// The whole program, start-up sequence to closing sequence; the end marker
// is the thread frame's. Returns early when the sink stops it.
void generateProgram(Generator& generator);

// Sends the line buffer, unless the sink has already said stop.
void sendLine(Generator& generator);
// "G1 F600 Y72.000 Z<z>": the start-up travel and the end of the base phase.
void sendTravelLine(Generator& generator);
void sendStartupSequence(Generator& generator);
void sendClosingSequence(Generator& generator);
void sendEndMarker(Generator& generator);

void emitXMove(Generator& generator, float x);
enum class ZDirection { Up, Down };
void emitZStep(Generator& generator, ZDirection direction);
void emitExtrusion(Generator& generator, double step);
enum class Axis { X, Y, Z };
void emitFeedMove(Generator& generator, Axis axis);

void appendSweepUp(SweepList& list, float start, float end);
void reverseSweepList(SweepList& list);
void sweepX(Generator& generator);
void sweepXBack(Generator& generator);

void runBasePhase(Generator& generator);
void runBandPhase(Generator& generator);

// Lines of a complete program, end marker excluded; the same for every entry.
inline constexpr std::uint64_t expectedLineCount = 4116329;

}  // namespace visor
