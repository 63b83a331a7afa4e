// Each small file under fixtures/ shows one finding; every row states all
// findings, so a warning that shows up where it should not fails too.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "preflight/gcode/file_scan.h"

namespace visor::preflight {
namespace {

// One expected outcome per fixture: exit status, completeness, line count, each finding as a count
// and a first line, the unknown-command text, filament, layers and the top extruding height. A
// zero count together with a zero line means the finding must not appear.
struct Expected {
  const char* file;
  int exitStatus;
  bool complete;
  bool unterminated;
  std::uint64_t lines;
  std::uint64_t malformedCount, firstMalformedLine;
  std::uint64_t fanAbove255Count, fanAbove255Line;
  std::uint64_t coldExtrusionCount, coldExtrusionLine;
  std::uint64_t zeroFeedCount, zeroFeedLine;
  const char* unknownCommands;  // "name count@first line", in order of first use
  double filamentMm;
  std::uint64_t layers;
  double topLayer;
};

// Builds the fixture's path from the VISOR_INSPECT_FIXTURES directory, a '/' and the name.
std::string fixturePath(const char* name) {
  std::string path = VISOR_INSPECT_FIXTURES;
  path += '/';
  path += name;
  return path;
}

std::string unknownCommandsOf(const Findings& findings) {
  std::string text;
  for (const CommandTally& tally : findings.commands) {
    if (tally.known) continue;
    if (!text.empty()) text += ' ';
    text += tally.name.letter + std::to_string(tally.name.number) + ' ' + std::to_string(tally.count) + '@' +
            std::to_string(tally.firstLine);
  }
  return text;
}

TEST(FixtureFiles, EachShowsItsFindingAndNoOther) {
  const Expected table[] = {
      // file                      exit complete unterm lines malformed fan>255 cold   F0     unknown filament layers
      // top
      {"g92_resets_e.g", 0, true, false, 17, 0, 0, 0, 0, 0, 0, 0, 0, "", 9.5, 3, 0.9},
      {"truncated.g", 1, false, true, 9, 0, 0, 0, 0, 0, 0, 0, 0, "", 4.0, 2, 0.6},
      {"fan_above_255.g", 0, true, false, 17, 0, 0, 1, 3, 0, 0, 0, 0, "", 9.5, 3, 0.9},
      {"extrusion_before_m109.g", 0, true, false, 11, 0, 0, 0, 0, 2, 4, 0, 0, "", 3.0, 1, 0.3},
      {"malformed_line.g", 1, true, false, 17, 1, 6, 0, 0, 0, 0, 0, 0, "", 9.5, 3, 0.9},
      {"zero_feed.g", 0, true, false, 17, 0, 0, 0, 0, 0, 0, 1, 8, "", 9.5, 3, 0.9},
      {"unknown_command.g", 0, true, false, 19, 0, 0, 0, 0, 0, 0, 0, 0, "G4 1@7 M84 2@11", 9.5, 3, 0.9},
      {"first_layer_high.g", 0, true, false, 17, 0, 0, 0, 0, 0, 0, 0, 0, "", 9.5, 3, 200.9},
  };
  for (const Expected& row : table) {
    // The file name tags every failure in this iteration, since all rows share one test.
    SCOPED_TRACE(row.file);
    const FileScan outcome = scanFile(fixturePath(row.file));
    ASSERT_TRUE(outcome.readable) << outcome.error;
    const Findings& findings = outcome.findings;
    // The truncated file, which is incomplete, and the malformed line both give exit 1; the table
    // expects 0 for every other fixture.
    EXPECT_EQ(exitStatusOf(findings), row.exitStatus);
    EXPECT_EQ(findings.complete, row.complete);
    EXPECT_EQ(findings.lastLineUnterminated, row.unterminated);
    EXPECT_EQ(findings.lines, row.lines);
    EXPECT_EQ(findings.malformedCount, row.malformedCount);
    // Reading the first malformed entry only when the row expects one keeps at(0) from throwing on
    // an empty list.
    if (row.malformedCount > 0) {
      EXPECT_EQ(findings.malformed.at(0).line, row.firstMalformedLine);
    }
    EXPECT_EQ(findings.fanAbove255.count, row.fanAbove255Count);
    EXPECT_EQ(findings.fanAbove255.firstLine, row.fanAbove255Line);
    EXPECT_EQ(findings.coldExtrusion.count, row.coldExtrusionCount);
    EXPECT_EQ(findings.coldExtrusion.firstLine, row.coldExtrusionLine);
    EXPECT_EQ(findings.zeroFeed.count, row.zeroFeedCount);
    EXPECT_EQ(findings.zeroFeed.firstLine, row.zeroFeedLine);
    EXPECT_EQ(unknownCommandsOf(findings), row.unknownCommands);
    // Filament and top height are doubles, so they are compared within 1e-9.
    EXPECT_NEAR(findings.filamentMm, row.filamentMm, 1e-9);
    EXPECT_EQ(findings.layers, row.layers);
    EXPECT_NEAR(findings.extrudingZ.max, row.topLayer, 1e-9);
  }
}

// The complete fixture worked by hand: bounds, time and the settings read.
TEST(FixtureFiles, CompleteFileFiguresMatchAHandCount) {
  const FileScan outcome = scanFile(fixturePath("g92_resets_e.g"));
  ASSERT_TRUE(outcome.readable) << outcome.error;
  const Findings& findings = outcome.findings;
  // Bounds of the hand-counted file: X from 0 to 10, Y up to 10, Z from 0.3 to 0.9.
  EXPECT_DOUBLE_EQ(findings.x.min, 0.0);
  EXPECT_DOUBLE_EQ(findings.x.max, 10.0);
  EXPECT_DOUBLE_EQ(findings.y.max, 10.0);
  EXPECT_DOUBLE_EQ(findings.z.min, 0.3);
  EXPECT_DOUBLE_EQ(findings.z.max, 0.9);
  // Five 10 mm moves, a 0.5 mm retraction and two 0.3 mm lifts, at F300;
  // the first move starts from an unknown position.
  EXPECT_NEAR(findings.printMinutes, 51.1 / 300.0, 1e-12);
  // The time above covers 5 × 10 + 0.5 + 2 × 0.3 = 51.1 mm at 300 mm per minute, about 0.17
  // minutes; the single move from an unknown start is counted here instead.
  EXPECT_EQ(findings.untimedMoves, 1u);
  // Sizes are asserted first so that the indexed reads below stay in range.
  ASSERT_EQ(findings.hotEndTemperatures.size(), 2u);
  EXPECT_EQ(findings.hotEndTemperatures[0].value, 210.0);
  EXPECT_EQ(findings.hotEndTemperatures[0].line, 4u);
  EXPECT_EQ(findings.hotEndTemperatures[1].value, 0.0);
  ASSERT_EQ(findings.fanSpeeds.size(), 2u);
  EXPECT_EQ(findings.fanSpeeds[0].value, 200.0);
  EXPECT_EQ(findings.fanSpeeds[1].line, 14u);
  // The tallies hold 6 distinct commands, with G1 second among them at 9 uses.
  ASSERT_EQ(findings.commands.size(), 6u);
  EXPECT_EQ(findings.commands[1].name, (CommandName{'G', 1}));
  EXPECT_EQ(findings.commands[1].count, 9u);
  // Every byte of the file counts, so the total equals its size on disk.
  EXPECT_EQ(findings.bytes, std::filesystem::file_size(fixturePath("g92_resets_e.g")));
}

}  // namespace
}  // namespace visor::preflight
