#include "gcode_words.h"

#include <gtest/gtest.h>

#include <string>

namespace visor::preflight {
namespace {

// Words as "X-70.5 E3" for comparison; a word without a number shows its
// letter alone.
std::string wordsOf(const CommandLine& command) {
  std::string text;
  for (int i = 0; i < command.wordCount; ++i) {
    const Word& word = command.words[static_cast<std::size_t>(i)];
    if (!text.empty()) text += ' ';
    text += word.letter;
    if (word.hasValue) text += std::to_string(word.value);
  }
  return text;
}

TEST(ReadCommandLine, TakesTheDialectsLinesApart) {
  struct Case {
    const char* line;
    char letter;
    int number;
    const char* words;
  };
  const Case cases[] = {
      {"G1 F600 X-70.000 Y72.000 Z0.300", 'G', 1, "F600.000000 X-70.000000 Y72.000000 Z0.300000"},
      {"G1 F230 E0.003 X-71.000", 'G', 1, "F230.000000 E0.003000 X-71.000000"},
      {"G92 E0.0", 'G', 92, "E0.000000"},
      {"M106 S210", 'M', 106, "S210.000000"},
      {"G28", 'G', 28, ""},
      {"G28 X Y", 'G', 28, "X Y"},
      {"g01 x+5 y-.5 z5.", 'G', 1, "X5.000000 Y-0.500000 Z5.000000"},
      {"G1X5Y-2E1", 'G', 1, "X5.000000 Y-2.000000 E1.000000"},
      {"\tG1 X5\r", 'G', 1, "X5.000000"},
      {"G1 X5 ; the rest is a comment: Q!", 'G', 1, "X5.000000"},
      {"T0", 'T', 0, ""},
      // Letters stand for words, so these read; a G1 then refuses them.
      {"G1 Xabc", 'G', 1, "X A B C"},
      {"G1 X1e5", 'G', 1, "X1.000000 E5.000000"},
      {"", 0, 0, ""},
      {"   ", 0, 0, ""},
      {"; comment only", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CommandLine command;
    EXPECT_EQ(readCommandLine(c.line, command), nullptr);
    EXPECT_EQ(command.letter, c.letter);
    EXPECT_EQ(command.number, c.number);
    EXPECT_EQ(wordsOf(command), c.words);
  }
}

TEST(ReadCommandLine, NamesWhatIsWrongWithALineThatDoesNotRead) {
  const std::string tooLarge = "G1 X1" + std::string(400, '0');
  const std::string cases[] = {
      "X5 Y2",      // no command
      "G",          // command without a number
      "G1.5 X2",    // sub-codes are not of this dialect
      "G1 X1.2.3",  // number with two points
      "G1 X-",      // sign without digits
      "G1 X+-1",    // two signs
      "G1 X-nan",   // from_chars alone would read these
      "G1 X+inf",
      "G1 X5 #",                                                // stray character
      tooLarge,                                                 // beyond a double
      "M99999999999",                                           // beyond an int
      "G1 A1 B1 C1 D1 E1 F1 H1 I1 J1 K1 L1 N1 O1 P1 Q1 R1 S1",  // 17 words: more than kept
  };
  for (const std::string& line : cases) {
    SCOPED_TRACE(line);
    CommandLine command;
    const LineProblem problem = readCommandLine(line, command);
    ASSERT_NE(problem, nullptr);
    EXPECT_NE(std::string(problem), "");
  }
}

}  // namespace
}  // namespace visor::preflight
