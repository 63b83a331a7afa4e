#include "gcode_words.h"

#include <charconv>

namespace visor::preflight {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c; }

// Where a word's number may stop: before a space, a comment, the line's end
// or the next word's letter ("G1X5Y2" is as valid as "G1 X5 Y2").
bool endsNumber(const char* at, const char* end) { return at == end || isBlank(*at) || *at == ';' || isLetter(*at); }

}  // namespace

const Word* CommandLine::find(char wordLetter) const {
  for (int i = 0; i < wordCount; ++i) {
    if (words[static_cast<std::size_t>(i)].letter == wordLetter) {
      return &words[static_cast<std::size_t>(i)];
    }
  }
  return nullptr;
}

LineProblem readCommandLine(std::string_view line, CommandLine& out) {
  out.letter = 0;
  out.number = 0;
  out.wordCount = 0;
  const char* at = line.data();
  const char* end = at + line.size();
  auto skipBlanks = [&] {
    while (at != end && isBlank(*at)) ++at;
  };

  skipBlanks();
  if (at == end || *at == ';') return nullptr;
  const char commandLetter = upper(*at);
  if (commandLetter != 'G' && commandLetter != 'M' && commandLetter != 'T') {
    return "does not start with a command (G, M or T)";
  }
  ++at;
  if (at == end || !isDigit(*at)) return "command without a number";
  const auto [afterNumber, numberError] = std::from_chars(at, end, out.number);
  if (numberError != std::errc{}) return "command number out of range";
  at = afterNumber;
  if (!endsNumber(at, end)) return "command number followed by stray characters";
  out.letter = commandLetter;

  for (;;) {
    skipBlanks();
    if (at == end || *at == ';') return nullptr;
    if (!isLetter(*at)) return "stray character where a word should start";
    if (out.wordCount == kMaxWordsPerLine) return "too many words";
    Word& word = out.words[static_cast<std::size_t>(out.wordCount++)];
    word = Word{upper(*at), false, 0.0};
    ++at;
    if (endsNumber(at, end)) continue;
    // std::from_chars takes no "+" and would take "inf" and "nan": allow
    // the sign by hand and insist on a digit or point after it.
    bool negative = false;
    if (*at == '+' || *at == '-') {
      negative = *at == '-';
      ++at;
    }
    if (at == end || !(isDigit(*at) || *at == '.')) return "word without a valid number";
    const auto [afterValue, valueError] = std::from_chars(at, end, word.value, std::chars_format::fixed);
    if (valueError != std::errc{}) return "word without a valid number";
    at = afterValue;
    if (!endsNumber(at, end)) return "number followed by stray characters";
    if (negative) word.value = -word.value;
    word.hasValue = true;
  }
}

}  // namespace visor::preflight
