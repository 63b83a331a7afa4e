/*
 * Makes one pass over G-code lines, keeping in a LineScan the head position, the feed, the
 * extruder E, the heater state and the Findings being built. takeLine reads a line, lets perform
 * check and carry out a known command, tallies it and pushes its closing step into a window of
 * four. finishScan must come once, after the last line: it closes the open E stretch, copies the
 * layer count and radius into the Findings, compares the window with the expected ending, and
 * moves the Findings out. scanText runs this over text held in memory, and placeInVolume measures
 * how far a point lies outside the printer's cylinder.
 */
#include "preflight/gcode/line_scan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace visor::preflight {

namespace {

// The order is relied on: perform's switch cases and knownCommandSlot use these indices, 0 for G0
// up to 6 for M109.
constexpr std::array<CommandName, 7> knownCommands{
    {{'G', 0}, {'G', 1}, {'G', 28}, {'G', 90}, {'G', 92}, {'M', 106}, {'M', 109}}};

int knownCommandIndex(CommandName name) {
  for (std::size_t i = 0; i < knownCommands.size(); ++i) {
    if (knownCommands[i] == name) return static_cast<int>(i);
  }
  return -1;
}

void noteMalformed(LineScan& state, const char* problem) {
  Findings& result = state.result;
  if (result.malformed.size() < maxMalformedKept) {
    result.malformed.push_back({state.lineNumber, problem});
  }
  // Counted for every malformed line, even once the kept list is full.
  ++result.malformedCount;
}

void noteDoubtful(DoubtfulNumbers& doubtful, const CommandLine& command, std::uint64_t line) {
  // The count rises for every such line, but only the first is described.
  if (doubtful.count++ > 0) return;
  const Word& word = command.words[static_cast<std::size_t>(command.doubtfulWord)];
  doubtful.firstLine = line;
  doubtful.firstForm = command.doubtfulForm;
  doubtful.firstText = command.doubtfulText.substr(0, maxDoubtfulTextKept);
  doubtful.firstLetter = word.letter;
  doubtful.firstValue = word.value;
}

void pushStep(LineScan& state, ClosingStep step) {
  auto& steps = state.lastSteps;
  // Slides the window of the last four closing steps; stepCount lets finishScan tell whether four
  // steps were pushed at all.
  steps[0] = steps[1];
  steps[1] = steps[2];
  steps[2] = steps[3];
  steps[3] = step;
  ++state.stepCount;
}

// A known command reaches its entry through knownCommandSlot without a search; other commands are
// looked up one by one.
void tally(LineScan& state, CommandName name, int knownIndex) {
  Findings& result = state.result;
  CommandTally* entry = nullptr;
  if (knownIndex >= 0) {
    auto& slot = state.knownCommandSlot[static_cast<std::size_t>(knownIndex)];
    if (slot < 0) {
      slot = static_cast<std::int32_t>(result.commands.size());
      result.commands.push_back({name, true, 0, state.lineNumber});
    }
    entry = &result.commands[static_cast<std::size_t>(slot)];
  } else {
    std::size_t unknownKinds = 0;
    for (CommandTally& tallied : result.commands) {
      if (tallied.name == name) {
        entry = &tallied;
        break;
      }
      // Only unknown kinds count toward the cap, so the seven known commands always get an entry,
      // and the list holds at most 64 + 7.
      if (!tallied.known) ++unknownKinds;
    }
    if (entry == nullptr) {
      if (unknownKinds >= maxDistinctCommands) {
        ++result.otherCommandCount;
        return;
      }
      result.commands.push_back({name, false, 0, state.lineNumber});
      entry = &result.commands.back();
    }
  }
  ++entry->count;
}

// Every word's letter is one of `allowed`, appears once and carries a
// number unless `valuesOptional`.
const char* checkWords(const CommandLine& command, const char* allowed, bool valuesOptional = false) {
  // Letters are upper case A to Z here, so one bit per letter fits in an unsigned.
  unsigned seen = 0;
  for (int i = 0; i < command.wordCount; ++i) {
    const Word& word = command.words[static_cast<std::size_t>(i)];
    // With an empty `allowed`, as for G90, any word at all is rejected.
    if (std::strchr(allowed, word.letter) == nullptr) return "word this command does not take";
    const unsigned bit = 1u << static_cast<unsigned>(word.letter - 'A');
    if ((seen & bit) != 0) return "word given twice";
    seen |= bit;
    if (!word.hasValue && !valuesOptional) return "word without a number";
  }
  return nullptr;
}

void recordSetting(std::vector<Setting>& kept, std::uint64_t& count, double value, std::uint64_t line) {
  if (kept.size() < maxSettingsKept) kept.push_back({value, line});
  ++count;
}

// Squared, so that the common case, inside, costs no square root.
void checkPlace(LineScan& state) {
  // The radius is only tracked once both X and Y are known, for example not between a G28 and the
  // next move that gives them.
  if (!state.positionKnown[0] || !state.positionKnown[1]) return;
  const double x = state.position[0], y = state.position[1];
  const double radiusSquared = x * x + y * y;
  if (radiusSquared > state.maxRadiusSquared) state.maxRadiusSquared = radiusSquared;
  const PrinterVolume& volume = state.volume;
  if (!volume.given() || !state.positionKnown[2]) return;
  const double z = state.position[2];
  const double edge = volume.bedDiameter / 2.0;
  // Below the bed is checked even when both sizes are 0; with a bed of 200, a point at (80, 70)
  // has r² = 11300 > 100² and lies outside.
  const bool inside = (volume.bedDiameter <= 0.0 || radiusSquared <= edge * edge) &&
                      (volume.maxHeight <= 0.0 || z <= volume.maxHeight) && z >= 0.0;
  if (inside) return;
  // Only here, for a point already found outside, is a square root taken.
  OutsidePosition place = placeInVolume(volume, x, y, z);
  place.line = state.lineNumber;
  OutsideMoves& outside = state.result.outside;
  if (outside.count++ == 0) outside.first = place;
  if (place.distance > outside.farthest.distance) outside.farthest = place;
}

const char* move(LineScan& state, const CommandLine& command) {
  if (const char* problem = checkWords(command, "EFXYZ")) return problem;
  const Word* feedWord = command.find('F');
  // Rejected before the feed or position changes, so a malformed line leaves the state as it was.
  if (feedWord != nullptr && feedWord->value < 0.0) return "negative feed";

  Findings& result = state.result;
  if (feedWord != nullptr) {
    // F0 becomes the feed in force, so later moves count as untimed until a positive F is given.
    if (feedWord->value == 0.0) result.zeroFeed.note(state.lineNumber);
    state.feed = feedWord->value;
    state.feedKnown = true;
  }

  const Point3 from{state.position[0], state.position[1], state.position[2]};
  const bool fromKnown = state.positionKnown[0] && state.positionKnown[1] && state.positionKnown[2];
  bool startOfMoveKnown = true;  // for the axes this move changes
  double squaredLength = 0.0;
  constexpr std::array<char, 3> axes{'X', 'Y', 'Z'};
  ValueRange* ranges[3] = {&result.x, &result.y, &result.z};
  bool goesSomewhere = false;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const Word* word = command.find(axes[axis]);
    if (word == nullptr) continue;
    goesSomewhere = true;
    // The length counts only the axes whose start is known; the other axes only mark the move as
    // untimed.
    if (state.positionKnown[axis]) {
      const double delta = word->value - state.position[axis];
      squaredLength += delta * delta;
    } else {
      startOfMoveKnown = false;
    }
    state.position[axis] = word->value;
    state.positionKnown[axis] = true;
    ranges[axis]->include(word->value);
  }
  // A move with only E or F leaves the position as it was, so nothing needs checking.
  if (goesSomewhere) checkPlace(state);

  const Word* extruderWord = command.find('E');
  // E is taken as an absolute position; without an E word, extruded is 0, and a retraction makes
  // it negative.
  const double newE = extruderWord != nullptr ? extruderWord->value : state.e;
  const double extruded = newE - state.e;
  state.e = newE;
  // The highest point of the stretch is tracked so that retractions and re-pushes are not counted
  // twice: E 0 → 10 → 8 → 12 counts 12 mm, not 14.
  if (newE > state.stretchMaxE) state.stretchMaxE = newE;

  // The firmware plans a move by its X-Y-Z length, or by its E length when
  // the head stays put.
  const double length = squaredLength > 0.0 ? std::sqrt(squaredLength) : std::fabs(extruded);
  if (!startOfMoveKnown || !state.feedKnown || state.feed <= 0.0) {
    // A line that moves nothing, such as "G1 F1200", is neither timed nor counted; 10 mm at F600
    // adds 10 / 600 ≈ 0.0167 to printMinutes.
    if (length > 0.0 || !startOfMoveKnown) ++result.untimedMoves;
  } else {
    result.printMinutes += length / state.feed;
  }

  if (extruded > 0.0) {
    // heated follows the last M109, so extruding before any M109 S>0, or after M109 S0, is noted.
    if (!state.heated) result.coldExtrusion.note(state.lineNumber, newE);
    if (state.positionKnown[2]) {
      const double height = state.position[2];
      result.extrudingZ.include(height);
      state.layerHeights.add(height);
    }
    // The sink gets a segment only when all three start coordinates are known; bytesTaken already
    // includes this line.
    if (state.sink != nullptr && fromKnown) {
      state.sink->extruded(from, {state.position[0], state.position[1], state.position[2]}, state.bytesTaken);
    }
  }
  return nullptr;
}

const char* setPosition(LineScan& state, const CommandLine& command) {
  if (const char* problem = checkWords(command, "EXYZ")) return problem;
  // A bare "G92" passes the word check, so it is caught here.
  if (command.wordCount == 0) return "G92 without a value";
  Findings& result = state.result;
  if (const Word* extruderWord = command.find('E')) {
    // Closes the stretch with what it pushed, then starts a new one at the given E: a stretch from
    // 0 up to 12 followed by G92 E0 adds 12 mm and restarts at 0.
    result.filamentMm += state.stretchMaxE - state.stretchStartE;
    state.e = state.stretchStartE = state.stretchMaxE = extruderWord->value;
  }
  constexpr std::array<char, 3> axes{'X', 'Y', 'Z'};
  ValueRange* ranges[3] = {&result.x, &result.y, &result.z};
  // G92 makes an axis known again after G28, but calls no checkPlace on the new position.
  for (std::size_t axis = 0; axis < 3; ++axis) {
    if (const Word* word = command.find(axes[axis])) {
      state.position[axis] = word->value;
      state.positionKnown[axis] = true;
      ranges[axis]->include(word->value);
    }
  }
  return nullptr;
}

// Carries out a known command; returns the problem when its words are wrong,
// before anything has changed.
const char* perform(LineScan& state, const CommandLine& command, int knownIndex, ClosingStep& step) {
  Findings& result = state.result;
  switch (knownIndex) {
    case 0:  // G0
    case 1:  // G1
      return move(state, command);
    case 2:  // G28
      if (const char* problem = checkWords(command, "XYZ", true)) return problem;
      // After homing, the next move's start is unknown, so that move goes untimed and draws
      // nothing.
      state.positionKnown = {false, false, false};
      step = ClosingStep::home;
      return nullptr;
    case 3:  // G90
      return checkWords(command, "");
    case 4: {  // G92
      if (const char* problem = setPosition(state, command)) return problem;
      const Word* extruderWord = command.find('E');
      // Only a G92 with exactly the single word E0 counts as the closing reset.
      if (command.wordCount == 1 && extruderWord != nullptr && extruderWord->value == 0.0) {
        step = ClosingStep::resetE;
      }
      return nullptr;
    }
    case 5: {  // M106
      if (const char* problem = checkWords(command, "SP")) return problem;
      const Word* speedWord = command.find('S');
      // M106 without S is counted as full speed, 255.
      const double speed = speedWord != nullptr ? speedWord->value : 255.0;
      if (speed < 0.0) return "negative fan speed";
      recordSetting(result.fanSpeeds, result.fanSettingCount, speed, state.lineNumber);
      if (speed > 255.0) result.fanAbove255.note(state.lineNumber, speed);
      if (speed == 0.0) step = ClosingStep::fanOff;
      return nullptr;
    }
    case 6: {  // M109
      if (const char* problem = checkWords(command, "SR")) return problem;
      const Word* targetWord = command.find('S');
      // S is taken before R when both are given.
      if (targetWord == nullptr) targetWord = command.find('R');
      if (targetWord == nullptr) return "M109 without a temperature";
      if (targetWord->value < 0.0) return "negative temperature";
      recordSetting(result.hotEndTemperatures, result.hotEndSettingCount, targetWord->value, state.lineNumber);
      state.heated = targetWord->value > 0.0;
      if (targetWord->value == 0.0) step = ClosingStep::heaterOff;
      return nullptr;
    }
    // Unknown commands change nothing; takeLine only tallies them.
    default: return nullptr;
  }
}

}  // namespace

void takeLine(LineScan& state, std::string_view line, bool tooLong) {
  ++state.lineNumber;
  // Adds one line end for every line, also for an unterminated last line.
  state.bytesTaken += line.size() + 1;
  const char* problem = tooLong ? "line too long" : readCommandLine(line, state.command);
  // Blank and comment lines push no step, so they may sit between the closing commands.
  if (problem == nullptr && state.command.letter == 0) return;  // blank or comment

  ClosingStep step = ClosingStep::other;
  if (problem == nullptr) {
    const CommandName name{state.command.letter, state.command.number};
    const int knownIndex = knownCommandIndex(name);
    problem = perform(state, state.command, knownIndex, step);
    // Only commands carried out are tallied; malformed lines count in malformedCount instead.
    if (problem == nullptr) tally(state, name, knownIndex);
    // Only the numbers of commands carried out matter here.
    if (problem == nullptr && knownIndex >= 0 && state.command.doubtfulForm != NumberForm::decimal) {
      noteDoubtful(state.result.doubtfulNumbers, state.command, state.lineNumber);
    }
  }
  if (problem != nullptr) {
    noteMalformed(state, problem);
    // A malformed line among the last four steps makes the file count as not complete.
    step = ClosingStep::other;
  }
  pushStep(state, step);
}

Findings finishScan(LineScan& state) {
  Findings& result = state.result;
  result.lines = state.lineNumber;
  // Closes the last E stretch, which no G92 ended.
  result.filamentMm += state.stretchMaxE - state.stretchStartE;
  result.layers = state.layerHeights.count();
  result.layersCapped = state.layerHeights.capped();
  result.maxRadius = std::sqrt(state.maxRadiusSquared);
  constexpr std::array<ClosingStep, 4> closing{ClosingStep::fanOff, ClosingStep::heaterOff, ClosingStep::resetE,
                                               ClosingStep::home};
  // Needs four steps in the window, so the starting values of lastSteps cannot match by
  // themselves.
  result.complete = state.stepCount >= closing.size() && state.lastSteps == closing;
  // Moves the Findings out of the state, which is why finishScan is called once.
  return std::move(result);
}

Findings scanText(std::string_view text, MoveSink* sink) {
  LineScan state;
  state.sink = sink;
  const std::size_t bytes = text.size();
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // A trailing "\n" leaves the text empty and so adds no extra empty line.
    if (end == std::string_view::npos) {
      takeLine(state, text);
      state.result.lastLineUnterminated = true;
      break;
    }
    takeLine(state, text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  Findings result = finishScan(state);
  result.bytes = bytes;
  return result;
}

OutsidePosition placeInVolume(const PrinterVolume& volume, double x, double y, double z) {
  // The line is set by the caller; here it stays 0.
  OutsidePosition place{0, x, y, z};
  double radial = 0.0;
  if (volume.bedDiameter > 0.0) {
    // Zero when inside the bed's circle: with a bed of 200, (120, 0) is 20 mm beyond the edge.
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
  // Combines both parts: (120, 0, -5) on a bed of 200 lies √(20² + 5²) ≈ 20.6 mm outside.
  place.distance = std::hypot(radial, vertical);
  return place;
}

}  // namespace visor::preflight
