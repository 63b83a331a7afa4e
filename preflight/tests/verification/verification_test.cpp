// visor's own output and damaged copies of it, made by the generator from
// the program's first lines (the rest counts as missing): each damaged
// copy must name its first differing line.

#include <gtest/gtest.h>

#include <string>

#include "preflight/tests/damaged_files.h"
#include "preflight/tests/program_text.h"

namespace visor::preflight {
namespace {

// The first 12,000 lines hold the start-up lines, the first X passes and
// the first height lines (2, 3555, 3556, 7107 and on).
constexpr std::uint64_t prefixLines = 12000;

// Each damage is applied to the 12,000-line start of the program, and expectNamed checks the line,
// the kind of difference, and the expected and found texts.
TEST(Verification, NamesTheFirstDifferingLineOfADamagedStart) {
  const std::string program = programText(entries("0.3", "210", "230"), prefixLines);
  // Guards the texts the damages below are written against, so a change in the generator fails
  // here first instead of in every damage.
  ASSERT_EQ(lineAt(program, 3555), "G1 Z0.400");
  ASSERT_EQ(lineAt(program, 5000), "G1 F230 E14.982 X13.241");
  const auto keep = [](std::string text) { return text; };
  const Damage damages[] = {
      {"the file ends", keep, prefixLines + 1, Difference::missing, "G1 F230 E35.973 X17.361", ""},
      {"a changed digit", [](std::string t) { return replaceLine(t, 5000, "G1 F230 E14.982 X13.247"); }, 5000,
       Difference::changed, "G1 F230 E14.982 X13.241", "G1 F230 E14.982 X13.247"},
      {"a missing line", [](std::string t) { return t.erase(lineStart(t, 5000), 24); }, 5000, Difference::missing,
       "G1 F230 E14.982 X13.241", "G1 F230 E14.985 X13.201"},
      {"an extra line", [](std::string t) { return t.insert(lineStart(t, 5000), "G1 X0\n"); }, 5000, Difference::extra,
       "G1 F230 E14.982 X13.241", "G1 X0"},
      {"cut inside a line", [](std::string t) { return t.substr(0, lineStart(t, 5000) + 9); }, 5000,
       Difference::changed, "G1 F230 E14.982 X13.241", "G1 F230 E"},
      {"CR LF line ends",
       [](std::string t) {
         std::string converted;
         for (char c : t) {
           if (c == '\n') converted += '\r';
           converted += c;
         }
         return converted;
       },
       1, Difference::changed, "G90", "G90\r"},
      // Where an entry shows, the majority of its places settles it.
      {"the first X move's speed", [](std::string t) { return replaceLine(t, 5, "G1 F231 E0.003 X-71.000"); }, 5,
       Difference::changed, "G1 F230 E0.003 X-71.000", "G1 F231 E0.003 X-71.000"},
      {"a height", [](std::string t) { return replaceLine(t, 3555, "G1 Z0.500"); }, 3555, Difference::changed,
       "G1 Z0.400", "G1 Z0.500"},
      {"the first height", [](std::string t) { return replaceLine(t, 2, "G1 F600 X-70.000 Y72.000 Z0.900"); }, 2,
       Difference::changed, "G1 F600 X-70.000 Y72.000 Z0.300", "G1 F600 X-70.000 Y72.000 Z0.900"},
      {"the fan's temperature", [](std::string t) { return replaceLine(t, 3, "M106 S211"); }, 3, Difference::changed,
       "M106 S210", "M106 S211"},
      // Start lines kept for reading ahead are cut, and still match nothing.
      {"a first line of a thousand spaces",
       [](std::string t) { return replaceLine(t, 1, std::string("G90").append(1000, ' ')); }, 1, Difference::changed,
       "G90", std::string("G90").append(61, ' ')},
      {"a fan's temperature of a thousand digits",
       [](std::string t) { return replaceLine(t, 3, std::string("M106 S210").append(1000, '0')); }, 3,
       Difference::changed, "M106 S210", std::string("M106 S210").append(55, '0')},
  };
  // Each damage works on its own copy of the program, so the damages do not add up.
  for (const Damage& damage : damages) expectNamed(damage, program);
}

// Entries are named as the scan recovered them: temperature and speed keep their leading zeros,
// while calibration texts come out as the shortest form of their value, e.g. "-" and "-0" both
// give "-0", "5-3" gives "5", an empty text "0" and "-40.000" "-40".
TEST(Verification, ReadsTheEntriesAsTheFileShowsThem) {
  struct Case {
    UserSettings settings;
    const char* named;  // calibrating point / temperature / speed
  };
  const Case cases[] = {
      {entries("0.3", "0210", "0230"), "0.3/0210/0230"},
      {entries("-", "210", "230"), "-0/210/230"},
      {entries("-0", "210", "230"), "-0/210/230"},
      {entries("5-3", "210", "230"), "5/210/230"},
      {entries("", "210", "230"), "0/210/230"},
      {entries("-0.1", "170", "80"), "-0.1/170/80"},
      {entries("200", "270", "000000600"), "200/270/000000600"},
      {entries("-40.000", "270", "600"), "-40/270/600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    // The default scan infers the entries itself; every case explains the whole start, so only the
    // missing end differs.
    const FileScan outcome = scanContent(programText(c.settings, prefixLines));
    const Verification& verification = outcome.verification;
    // Only the end is missing.
    EXPECT_EQ(verification.found.number, prefixLines + 1);
    // Named as calibrating point, temperature and speed, each joined by a slash.
    EXPECT_EQ(namedEntries(verification), c.named);
  }
}

// With given entries the scan compares against the texts supplied instead of inferring them.
TEST(Verification, GivenEntriesAreTakenAsTheyAre) {
  const std::string program = programText(entries("0.3", "210", "230"), prefixLines);
  ScanRequest request;
  // One request serves every case; only its entries change.
  request.verify = VerifyMode::given;
  struct Case {
    UserSettings given;
    std::uint64_t line;
  };
  const Case cases[] = {
      {entries("0.3", "210", "230"), prefixLines + 1},
      {entries("0.30", "210", "230"), prefixLines + 1},
      {entries("0.2", "210", "230"), 2},
      {entries("0.3", "215", "230"), 3},
      {entries("0.3", "210", "0230"), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.calibrationText + std::string("/") + c.given.temperatureText + "/" + c.given.speedText);
    request.entries = c.given;
    EXPECT_EQ(scanContent(program, request).verification.found.number, c.line);
  }
}

TEST(Verification, LeavesOtherGCodeUnverified) {
  const std::string other =
      "G90\nG1 F600 X0.000 Y0.000 Z0.300\nM106 S255\nM109 S210\nG1 F300 E1.000 X10.000\n"
      "M106 S0\nM109 S0\nG92 E0.0\nG28\n";
  // G-code that is not the tool's output is reported as notToolOutput, yet the exit status stays
  // 0.
  const FileScan outcome = scanContent(other);
  EXPECT_EQ(outcome.verification.outcome, Outcome::notToolOutput);
  EXPECT_EQ(exitStatusOf(outcome.findings), 0);
  ScanRequest off;
  off.verify = VerifyMode::off;
  // With verification off the outcome is skipped.
  EXPECT_EQ(scanContent(other, off).verification.outcome, Outcome::skipped);
}

}  // namespace
}  // namespace visor::preflight
