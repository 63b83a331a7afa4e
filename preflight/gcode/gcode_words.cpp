/*
 * Takes one G-code line apart into a command letter and number and up to maxWordsPerLine lettered
 * words, with std::from_chars in place of strtod. readCommandLine walks the line once with a
 * single cursor. Each word's unsigned number goes through readNumber, which reads a fixed decimal
 * first and reads again as exponent or hexadecimal only when the text after that decimal shows
 * such a form. The first word not written as a plain decimal is kept in the CommandLine so that
 * callers can warn about it. A line that reads gives a null LineProblem, and any other line gives
 * a static message.
 */
#include "preflight/gcode/gcode_words.h"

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

// Used only to decide whether the text after "0x" really starts a hexadecimal number.
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The unsigned number at `at`, as strtod reads it but for "inf" and "nan";
// moves `at` past it. Plain decimals, nearly all of them, take one call.
LineProblem readNumber(const char*& at, const char* end, double& value, NumberForm& form) {
  constexpr LineProblem outOfRange = "number too large or too small for a double";
  form = NumberForm::decimal;
  // The fixed format stops before an 'e' and before an 'x', so "1e5" reads 1 and "0x10" reads 0,
  // with `next` left on that letter; the checks below then decide whether to read again.
  const auto [afterDecimal, error] = std::from_chars(at, end, value, std::chars_format::fixed);
  if (error == std::errc::result_out_of_range) return outOfRange;
  if (error != std::errc{}) return "word without a valid number";
  const char* next = afterDecimal;
  // An exponent counts only when a digit follows the 'e' and its optional sign: "X1e5" reads
  // 100000, but in "X1E" the 'E' is left to start a word of its own without a value.
  if (next != end && (*next == 'e' || *next == 'E')) {
    const char* digits = next + 1;
    if (digits != end && (*digits == '+' || *digits == '-')) ++digits;
    if (digits != end && isDigit(*digits)) {
      form = NumberForm::exponent;
      // Reads again from `at`, so mantissa and exponent come out of one conversion; "1e999" fails
      // here as out of range.
      const auto [afterExponent, exponentError] = std::from_chars(at, end, value, std::chars_format::general);
      if (exponentError != std::errc{}) return outOfRange;
      next = afterExponent;
    }
  } else if (next == at + 1 && *at == '0' && next != end && (*next == 'x' || *next == 'X') && next + 1 != end &&
             (isHexDigit(next[1]) || (next[1] == '.' && next + 2 != end && isHexDigit(next[2])))) {
    form = NumberForm::hexadecimal;
    // The hex format of from_chars takes no "0x" prefix, so the read starts after the 'x'.
    const auto [afterHex, hexError] = std::from_chars(next + 1, end, value, std::chars_format::hex);
    if (hexError != std::errc{}) return outOfRange;
    next = afterHex;
  }
  // The cursor moves only on success; after any problem the caller gives up on the line.
  at = next;
  return nullptr;
}

}  // namespace

// Returns the first match; a letter given twice is caught later by the per-command word check.
const Word* CommandLine::find(char wordLetter) const {
  for (int i = 0; i < wordCount; ++i) {
    if (words[static_cast<std::size_t>(i)].letter == wordLetter) {
      return &words[static_cast<std::size_t>(i)];
    }
  }
  return nullptr;
}

LineProblem readCommandLine(std::string_view line, CommandLine& out) {
  // Resets the fields so that a CommandLine used again keeps nothing from the line before;
  // doubtfulWord and doubtfulText mean something only while doubtfulForm is not decimal.
  out.letter = 0;
  out.number = 0;
  out.wordCount = 0;
  out.doubtfulForm = NumberForm::decimal;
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
  // The digit check just above is needed because from_chars for int would take a leading '-';
  // "G1.5" reads 1 here and then fails on the '.'.
  const auto [afterNumber, numberError] = std::from_chars(at, end, out.number);
  if (numberError != std::errc{}) return "command number out of range";
  at = afterNumber;
  if (!endsNumber(at, end)) return "command number followed by stray characters";
  out.letter = commandLetter;

  for (;;) {
    skipBlanks();
    if (at == end || *at == ';') return nullptr;
    if (!isLetter(*at)) return "stray character where a word should start";
    // Checked before writing, so the array never overflows and a 17th word makes the whole line
    // fail.
    if (out.wordCount == maxWordsPerLine) return "too many words";
    Word& word = out.words[static_cast<std::size_t>(out.wordCount++)];
    word = Word{upper(*at), false, 0.0};
    ++at;
    // A letter with no number, such as G28's "X", keeps hasValue false.
    if (endsNumber(at, end)) continue;
    // Starts at the letter, so the kept text reads like "X1e5".
    const char* const wordStart = at - 1;
    // std::from_chars takes no "+" and would take "inf" and "nan": allow
    // the sign by hand and insist on a digit or point after it.
    bool negative = false;
    if (*at == '+' || *at == '-') {
      negative = *at == '-';
      ++at;
    }
    if (at == end || !(isDigit(*at) || *at == '.')) return "word without a valid number";
    NumberForm form = NumberForm::decimal;
    if (const LineProblem problem = readNumber(at, end, word.value, form)) return problem;
    if (!endsNumber(at, end)) return "number followed by stray characters";
    // The sign is applied after the unsigned read, so "-0" gives -0.0.
    if (negative) word.value = -word.value;
    word.hasValue = true;
    // Only the first word not written as a decimal is kept; later ones on the line are not.
    if (form != NumberForm::decimal && out.doubtfulForm == NumberForm::decimal) {
      out.doubtfulForm = form;
      out.doubtfulWord = out.wordCount - 1;
      out.doubtfulText = std::string_view(wordStart, static_cast<std::size_t>(at - wordStart));
    }
  }
}

}  // namespace visor::preflight
