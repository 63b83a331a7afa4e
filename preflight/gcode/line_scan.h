#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "preflight/gcode/findings.h"
#include "preflight/gcode/gcode_words.h"
#include "preflight/gcode/layer_heights.h"

namespace visor::preflight {

// The closing sequence is checked on the last four lines with a command.
enum class ClosingStep : std::uint8_t { other, fanOff, heaterOff, resetE, home };

// The machine as the file has set it so far, plus the findings being
// built. Start with a value-initialised state and feed it every line.
struct LineScan {
  Findings result;
  MoveSink* sink = nullptr;
  PrinterVolume volume;

  std::uint64_t lineNumber = 0;
  std::uint64_t bytesTaken = 0;  // of the lines so far, line ends included
  CommandLine command;           // reused so that reading a line allocates nothing

  std::array<double, 3> position{};
  std::array<bool, 3> positionKnown{};
  double e = 0.0;  // firmware starts at E 0
  double stretchStartE = 0.0;
  double stretchMaxE = 0.0;
  double feed = 0.0;
  bool feedKnown = false;
  bool heated = false;
  double maxRadiusSquared = 0.0;

  LayerHeights layerHeights;

  std::array<ClosingStep, 4> lastSteps{};
  std::uint64_t stepCount = 0;

  // Index into result.commands of each command seen, for the few known
  // ones; others are searched.
  std::array<std::int32_t, 8> knownCommandSlot{-1, -1, -1, -1, -1, -1, -1, -1};
};

// Takes the next line, without its "\n". `tooLong` marks a line the reader
// had to cut, which counts as malformed.
void takeLine(LineScan& state, std::string_view line, bool tooLong = false);

// Closes the last G92 stretch and the counts; the state is spent after it.
Findings finishScan(LineScan& state);

// The findings of a whole text held in memory.
Findings scanText(std::string_view text, MoveSink* sink = nullptr);

}  // namespace visor::preflight
