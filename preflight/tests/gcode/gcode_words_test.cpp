#include "preflight/gcode/gcode_words.h"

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
      {"G1X5Y-2F1", 'G', 1, "X5.000000 Y-2.000000 F1.000000"},
      {"\tG1 X5\r", 'G', 1, "X5.000000"},
      {"G1 X5 ; the rest is a comment: Q!", 'G', 1, "X5.000000"},
      {"T0", 'T', 0, ""},
      // Letters stand for words, so these read; a G1 then refuses them.
      {"G1 Xabc", 'G', 1, "X A B C"},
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

TEST(ReadCommandLine, ReadsNumbersAsStrtodDoesAndMarksTheDoubtfulOnes) {
  const std::string digits309 = std::string("1").append(308, '0');
  const std::string tiny = std::string("0.").append(300, '0') + "1";
  struct Case {
    std::string line;
    std::string words;
    NumberForm form;  // of the first word not plainly decimal
    const char* doubtfulText;
  };
  const Case cases[] = {
      {"G1 X1e5", "X100000.000000", NumberForm::exponent, "X1e5"},
      {"G1 X-2.5E-1 Y3", "X-0.250000 Y3.000000", NumberForm::exponent, "X-2.5E-1"},
      {"G1X5Y-2E1", "X5.000000 Y-20.000000", NumberForm::exponent, "Y-2E1"},
      {"G1 X5.e+2", "X500.000000", NumberForm::exponent, "X5.e+2"},
      // No digit after the letter: strtod stops before it, and so a word.
      {"G1 X1e", "X1.000000 E", NumberForm::decimal, ""},
      {"G1 X1E Y2", "X1.000000 E Y2.000000", NumberForm::decimal, ""},
      {"G1 E0x10", "E16.000000", NumberForm::hexadecimal, "E0x10"},
      {"G1 X-0x1.8p1", "X-3.000000", NumberForm::hexadecimal, "X-0x1.8p1"},
      {"G1 X0x.8", "X0.500000", NumberForm::hexadecimal, "X0x.8"},
      {"G1 X0xg", "X0.000000 X G", NumberForm::decimal, ""},
      {"G1 X00x1", "X0.000000 X1.000000", NumberForm::decimal, ""},
      {"G1 X1e5 E0x10", "X100000.000000 E16.000000", NumberForm::exponent, "X1e5"},
      {"G1 X" + digits309, std::string("X").append(std::to_string(1e308)), NumberForm::decimal, ""},
      {"G1 F" + tiny, "F0.000000", NumberForm::decimal, ""},
      {"G1 X-.5", "X-0.500000", NumberForm::decimal, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CommandLine command;
    ASSERT_EQ(readCommandLine(c.line, command), nullptr);
    EXPECT_EQ(wordsOf(command), c.words);
    EXPECT_EQ(command.doubtfulForm, c.form);
    if (c.form != NumberForm::decimal) {
      EXPECT_EQ(command.doubtfulText, c.doubtfulText);
    }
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
      "G1 X+",  // strtod reads a lone sign as 0; the line is broken
      "G1 X.",
      "G1 X1e999",  // beyond a double, and below one
      "G1 X1e-999",
      "G1 X0x1p99999",
      std::string("G1 X0.").append(400, '0') + "1",
      "G1 X1e+",                                                // strtod stops at the letter, which leaves a stray "+"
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
