#pragma once

#include <array>
#include <string_view>

namespace visor::preflight {

// A letter with the number after it, e.g. "X-70.000"; "X" alone has no
// value (G28 takes axis letters that way).
struct Word {
  char letter = 0;
  bool hasValue = false;
  double value = 0.0;
};

inline constexpr int kMaxWordsPerLine = 16;

// One line taken apart: a command such as "G1" and the words after it.
struct CommandLine {
  char letter = 0;  // 'G', 'M' or 'T'; 0 for a line with no command
  int number = 0;
  std::array<Word, kMaxWordsPerLine> words{};
  int wordCount = 0;

  // The word with this letter, or nullptr.
  const Word* find(char wordLetter) const;
};

// What went wrong with a line, or nullptr when it reads.
using LineProblem = const char*;

// Reads `line` (without its "\n") into `out`. A blank or comment-only line
// reads as a line without a command. Letters are taken in either case and
// stored upper case. Returns the problem of a line that does not read.
LineProblem readCommandLine(std::string_view line, CommandLine& out);

}  // namespace visor::preflight
