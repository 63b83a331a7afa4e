/*
 * Tests readCommandLine: which action a list of arguments asks for, how the three entries are
 * taken, and the exact one-line refusal text for each kind of bad argument. Also checks that the
 * help text names the entries and their ranges and fits in 79 columns. Each table case runs under
 * a trace of its arguments, so a failing case shows its input.
 */
#include "frontend/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace visor {
namespace {

using Action = CommandLine::Action;

// Taking the vector by value lets cases pass brace lists of literals.
CommandLine read(std::vector<std::string_view> arguments) { return readCommandLine(arguments); }

// Help wins even after an entry, but an unknown option placed before it is refused, because the
// first option decides.
TEST(CommandLine, WhatTheArgumentsAskFor) {
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
  } cases[] = {
      {{}, Action::Form},
      {{"--help"}, Action::Help},
      {{"-h"}, Action::Help},
      {{"/?"}, Action::Help},
      {{"0.3", "--help"}, Action::Help},
      {{"--version"}, Action::Version},
      {{"--version", "--bogus"}, Action::Version},  // the first option decides
      {{"--bogus", "--help"}, Action::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    EXPECT_EQ(read(c.arguments).action, c.action);
  }
}

// Each argument as the form would take it typed; "-5" and "-" are
// calibrating points, not options.
TEST(CommandLine, EntriesTheFormWouldAccept) {
  struct Case {
    std::vector<std::string_view> arguments;
  } cases[] = {
      {{"0.3", "210", "230"}}, {{"-5", "170", "80"}},   {{"-", "270", "600"}},   {{"", "0200", "230"}},
      {{"5-3", "210", "230"}}, {{"-40", "210", "230"}}, {{"200", "210", "230"}}, {{"199.9999", "210", "230"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    CommandLine line = read(c.arguments);
    // Streaming problem makes an unexpected refusal print its reason.
    ASSERT_EQ(line.action, Action::Entries) << line.problem;
    // Entries are kept as typed, e.g. "0200" and "" come back unchanged; whether they are in range
    // is checked elsewhere.
    EXPECT_EQ(std::string(line.entries.calibrationText), c.arguments[0]);
    EXPECT_EQ(std::string(line.entries.temperatureText), c.arguments[1]);
    EXPECT_EQ(std::string(line.entries.speedText), c.arguments[2]);
  }
}

// One line that names the argument and what is allowed there.
TEST(CommandLine, RefusalsNameTheArgument) {
  // The allowed-input tails shared by every refusal of that entry.
  const std::string calibration = "a number from -40 to 200, at most nine characters: digits, \"-\" and \".\".";
  const std::string temperature = "a number from 170 to 270, at most nine characters: digits only.";
  const std::string speed = "a number from 80 to 600, at most nine characters: digits only.";
  struct Case {
    std::vector<std::string_view> arguments;
    std::string problem;
  } cases[] = {
      {{"0.3x", "210", "230"}, "the calibrating point '0.3x' is not accepted: it takes " + calibration},
      {{"-40.5", "210", "230"}, "the calibrating point '-40.5' is not accepted: it takes " + calibration},
      {{"1.2.3", "210", "230"}, "the calibrating point '1.2.3' is not accepted: it takes " + calibration},
      {{"0.3", "21.0", "230"}, "the temperature '21.0' is not accepted: it takes " + temperature},
      {{"0.3", "-210", "230"}, "the temperature '-210' is not accepted: it takes " + temperature},
      {{"0.3", "0000000210", "230"}, "the temperature '0000000210' is not accepted: it takes " + temperature},
      {{"0.3", "169", "230"}, "the temperature '169' is not accepted: it takes " + temperature},
      {{"0.3", "", "230"}, "the temperature '' is not accepted: it takes " + temperature},
      {{"0.3", "210", "601"}, "the speed '601' is not accepted: it takes " + speed},
      {{"0.3", "210"}, "the speed is missing; visor CALIBRATING_POINT TEMPERATURE SPEED, see 'visor --help'."},
      {{"0.3"}, "the temperature is missing; visor CALIBRATING_POINT TEMPERATURE SPEED, see 'visor --help'."},
      {{"0.3", "210", "230", "x"},
       "unexpected argument 'x' after the three entries; visor CALIBRATING_POINT TEMPERATURE SPEED, see 'visor "
       "--help'."},
      {{"--bogus"}, "unknown option '--bogus'; 'visor --help' lists what visor takes."},
      {{"0.3", "210", "230", "-q"}, "unknown option '-q'; 'visor --help' lists what visor takes."},
      {{"--5", "210", "230"}, "unknown option '--5'; 'visor --help' lists what visor takes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    // Every bad case must give Refused together with a message matching its line exactly.
    CommandLine line = read(c.arguments);
    EXPECT_EQ(line.action, Action::Refused);
    EXPECT_EQ(line.problem, c.problem);
  }
}

TEST(CommandLine, HelpNamesTheEntriesAndTheirRanges) {
  const std::string help = helpText();
  for (const char* part : {"visor CALIBRATING_POINT TEMPERATURE SPEED", "-40 to 200", "170 to 270", "80 to 600",
                           "--version", "Exit status"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
  std::size_t start = 0;
  // Measures each newline-ended line of the help; text after the last newline is not measured.
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
}

}  // namespace
}  // namespace visor
