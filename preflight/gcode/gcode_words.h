#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace visor::preflight {

// A letter with the number after it, e.g. "X-70.000"; "X" alone has no
// value (G28 takes axis letters that way).
struct Word {
  char letter = 0;
  bool hasValue = false;
  double value = 0.0;
};

inline constexpr int maxWordsPerLine = 16;

// How a word's number is written. Firmware that reads numbers with strtod
// takes "X1e5" as 100000 and "X0x10" as 16, as this reader does; firmware
// that stops at the letter reads "X1" and a word "E5", or "X0" and "X10".
enum class NumberForm : std::uint8_t { decimal, exponent, hexadecimal };

// One line taken apart: a command such as "G1" and the words after it.
struct CommandLine {
  char letter = 0;  // 'G', 'M' or 'T'; 0 for a line with no command
  int number = 0;
  std::array<Word, maxWordsPerLine> words{};
  int wordCount = 0;

  // The first word whose number is not plainly decimal: its index and
  // its text as written, letter included.
  NumberForm doubtfulForm = NumberForm::decimal;
  int doubtfulWord = 0;
  std::string_view doubtfulText;

  // The word with this letter, or nullptr.
  const Word* find(char wordLetter) const;
};

// What went wrong with a line, or nullptr when it reads.
using LineProblem = const char*;

// Reads `line` (without its "\n") into `out`. A blank or comment-only line
// reads as a line without a command. Letters are taken in either case and
// stored upper case; numbers are read as strtod reads them, but "inf",
// "nan", a lone sign and a value beyond a double do not read. Returns the
// problem of a line that does not read.
LineProblem readCommandLine(std::string_view line, CommandLine& out);

}  // namespace visor::preflight
