#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/user_settings.h"

namespace visor::preflight {

// A line of the file, kept for the report.
struct FoundLine {
  std::uint64_t number = 0;
  std::string text;  // without its "\n"
  bool terminated = true;
};

// A height line of the file: where visor prints Z, the only place the
// calibrating point reaches the file.
struct HeightLine {
  FoundLine line;
  std::size_t heightAt = 0;  // where the Z value starts in line.text
  bool matchedFirstGuess = false;

  std::string_view height() const { return std::string_view(line.text).substr(heightAt); }
};

// One speed text seen on the base phase's X moves, "G1 F<speed> E... X...".
struct SpeedSeen {
  std::string text;
  std::uint64_t count = 0;
  FoundLine first;
};

// Hands out the file's next line (without "\n"); false at its end.
using FoundLineSource = std::function<bool(std::string_view& line, bool& terminated)>;

// What one pass of the file against the generator's lines found, the lines
// compared as they are read. The generator runs with a first guess at the
// entries; the two that visor repeats through the file are compared apart
// from the rest of their lines, so that the majority settles them
// afterwards: the speed text of the X moves (counted), and the heights
// (kept, about two thousand of them).
struct ComparisonPass {
  // The first line that differs in more than those entries; 0 for none.
  FoundLine differing;
  // The line after it shows whether the differing line is one missing
  // from the file (it holds the program's next line) or one added to it.
  enum class Gap { none, missing, extra } gap = Gap::none;

  // One for each of the program's height lines that the file's line
  // matches but for the height: at most the program's 1988, whatever the
  // file holds, each line cut to 64 bytes.
  std::vector<HeightLine> heights;
  std::vector<SpeedSeen> speeds;  // in order of first use; capped
  std::uint64_t otherSpeedsCount = 0;
  FoundLine otherSpeedsFirst;
};

// Compares the file's lines with the program for `guess` and `calibration`.
// The file's lines are the ones read ahead, then those `nextFoundLine`
// hands out.
ComparisonPass compareWithProgram(const UserSettings& guess, float calibration, std::span<const FoundLine> readAhead,
                                  const FoundLineSource& nextFoundLine);

}  // namespace visor::preflight
