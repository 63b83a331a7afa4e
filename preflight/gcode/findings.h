#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "preflight/gcode/gcode_words.h"

namespace visor::preflight {

// Lowest and highest value of one coordinate; empty until it is first set.
struct ValueRange {
  bool seen = false;
  double min = 0.0;
  double max = 0.0;

  void include(double value) {
    if (!seen) {
      seen = true;
      min = max = value;
    } else if (value < min) {
      min = value;
    } else if (value > max) {
      max = value;
    }
  }
};

// How often something worth a warning happened, and where it first did.
struct Occurrences {
  std::uint64_t count = 0;
  std::uint64_t firstLine = 0;
  double firstValue = 0.0;

  void note(std::uint64_t line, double value = 0.0) {
    if (count++ == 0) {
      firstLine = line;
      firstValue = value;
    }
  }
};

// Lines whose numbers firmware may read otherwise than this checker does
// (see NumberForm), and the first of them.
struct DoubtfulNumbers {
  std::uint64_t count = 0;
  std::uint64_t firstLine = 0;
  NumberForm firstForm = NumberForm::decimal;
  std::string firstText;  // the word as written, cut to maxDoubtfulTextKept
  char firstLetter = 0;
  double firstValue = 0.0;  // as read here
};

// A command as it is written, e.g. "G1" or "M106".
struct CommandName {
  char letter = 0;
  int number = 0;

  friend bool operator==(const CommandName&, const CommandName&) = default;
};

struct CommandTally {
  CommandName name;
  bool known = false;  // one this tool understands, as opposed to counted only
  std::uint64_t count = 0;
  std::uint64_t firstLine = 0;
};

// A value set by M106 or M109, and the line that set it.
struct Setting {
  double value = 0.0;
  std::uint64_t line = 0;
};

struct MalformedLine {
  std::uint64_t line = 0;
  const char* problem = "";
};

// A position the head is sent to outside the printer's volume.
struct OutsidePosition {
  std::uint64_t line = 0;
  double x = 0.0, y = 0.0, z = 0.0;
  double distance = 0.0;  // from the volume, in mm
  bool beyondEdge = false;
  bool aboveTop = false;
  bool belowBed = false;
};

struct OutsideMoves {
  std::uint64_t count = 0;
  OutsidePosition first;
  OutsidePosition farthest;
};

// Why reading stopped before the end of the input.
enum class ReadingStop { none, notText, tooManyBytes, tooManyLines };

inline constexpr std::size_t maxDistinctCommands = 64;
inline constexpr std::size_t maxSettingsKept = 8;
inline constexpr std::size_t maxMalformedKept = 10;
inline constexpr std::size_t maxDoubtfulTextKept = 24;

// Everything one pass over a G-code file finds out. Lists are capped so
// that a hostile file cannot make it grow; the counts next to them are not.
struct Findings {
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
  bool lastLineUnterminated = false;

  // In order of first use. Distinct commands past maxDistinctCommands are
  // only counted, in otherCommandCount.
  std::vector<CommandTally> commands;
  std::uint64_t otherCommandCount = 0;

  // The file ends with M106 S0, M109 S0, G92 E0, G28 (blank and comment
  // lines aside); a file cut short does not.
  bool complete = false;

  // Over every position the head is sent to, each coordinate from the
  // moment it is first known (a G28 makes all three unknown again).
  ValueRange x, y, z;

  // Heights at which the extruder pushes filament (E rises), and how many
  // distinct ones (see LayerHeights), up to maxLayersCounted.
  ValueRange extrudingZ;
  std::uint64_t layers = 0;
  bool layersCapped = false;  // more than maxLayersCounted

  // Filament pushed, honouring G92: per stretch between G92 resets, the
  // highest E reached minus the E the stretch started at.
  double filamentMm = 0.0;

  // Sum of move length / feed; acceleration is not modelled.
  double printMinutes = 0.0;
  // Moves that change position but cannot be timed: no feed set yet, a
  // zero feed, or a start position that is not known.
  std::uint64_t untimedMoves = 0;

  std::vector<Setting> hotEndTemperatures;  // M109, first maxSettingsKept
  std::uint64_t hotEndSettingCount = 0;
  std::vector<Setting> fanSpeeds;  // M106, first maxSettingsKept
  std::uint64_t fanSettingCount = 0;

  Occurrences fanAbove255;    // M106 S > 255, which firmware clamps
  Occurrences coldExtrusion;  // E rises with no M109 S>0 in force
  Occurrences zeroFeed;       // an F0 word
  DoubtfulNumbers doubtfulNumbers;

  std::uint64_t malformedCount = 0;
  std::vector<MalformedLine> malformed;  // first maxMalformedKept

  // The farthest any position with known X and Y lies from the Z axis: a
  // round bed around (0, 0) needs twice that as its diameter.
  double maxRadius = 0.0;
  // Positions outside the printer's volume, when one was given.
  OutsideMoves outside;

  ReadingStop stop = ReadingStop::none;
  std::uint64_t stopLine = 0;  // the line reading stopped in
  unsigned char stopByte = 0;  // the byte that is not text
};

// 0 for a complete, well-formed file that stays inside the printer; 1 for
// a file cut short, empty, not text, endless, with lines that do not read
// or with moves outside the printer. Warnings do not count: the tool's own
// file for a temperature above 255 carries an M106 above 255 by design.
inline int exitStatusOf(const Findings& findings) {
  return findings.complete && findings.malformedCount == 0 && findings.outside.count == 0 &&
                 findings.stop == ReadingStop::none && findings.bytes > 0
             ? 0
             : 1;
}

struct Point3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Takes the extruding moves of a file as they stream past, e.g. to draw
// them; the findings themselves keep none. `bytesSoFar` counts the file's
// lines up to this move's, line ends included, so that work per move can
// be weighed against the file's size.
class MoveSink {
 public:
  virtual void extruded(const Point3& from, const Point3& to, std::uint64_t bytesSoFar) = 0;

 protected:
  ~MoveSink() = default;
};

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
