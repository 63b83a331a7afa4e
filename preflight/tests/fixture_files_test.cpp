// Each small file under fixtures/ shows one finding; every row states all
// findings, so a warning that shows up where it should not fails too.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_scan.h"

namespace visor::inspect {
namespace {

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

// Joins the VISOR_INSPECT_FIXTURES directory and the file name with a '/'.
std::string fixturePath(const char* name) {
  std::string path = VISOR_INSPECT_FIXTURES;
  path += '/';
  path += name;
  return path;
}

std::string unknownCommandsOf(const Inspection& inspection) {
  std::string text;
  for (const CommandTally& tally : inspection.commands) {
    if (tally.known) continue;
    if (!text.empty()) text += ' ';
    text += tally.name.letter + std::to_string(tally.name.number) + ' ' +
            std::to_string(tally.count) + '@' + std::to_string(tally.firstLine);
  }
  return text;
}

TEST(FixtureFiles, EachShowsItsFindingAndNoOther) {
  const Expected table[] = {
      // file                      exit complete unterm lines malformed fan>255 cold   F0     unknown              filament layers top
      {"g92_resets_e.g",           0, true,  false, 17, 0, 0, 0, 0, 0, 0, 0, 0, "",                 9.5, 3, 0.9},
      {"truncated.g",              1, false, true,  9,  0, 0, 0, 0, 0, 0, 0, 0, "",                 4.0, 2, 0.6},
      {"fan_above_255.g",          0, true,  false, 17, 0, 0, 1, 3, 0, 0, 0, 0, "",                 9.5, 3, 0.9},
      {"extrusion_before_m109.g",  0, true,  false, 11, 0, 0, 0, 0, 2, 4, 0, 0, "",                 3.0, 1, 0.3},
      {"malformed_line.g",         1, true,  false, 17, 1, 6, 0, 0, 0, 0, 0, 0, "",                 9.5, 3, 0.9},
      {"zero_feed.g",              0, true,  false, 17, 0, 0, 0, 0, 0, 0, 1, 8, "",                 9.5, 3, 0.9},
      {"unknown_command.g",        0, true,  false, 19, 0, 0, 0, 0, 0, 0, 0, 0, "G4 1@7 M84 2@11",  9.5, 3, 0.9},
      {"first_layer_high.g",       0, true,  false, 17, 0, 0, 0, 0, 0, 0, 0, 0, "",                 9.5, 3, 200.9},
  };
  for (const Expected& row : table) {
    SCOPED_TRACE(row.file);
    const FileInspection outcome = inspectFile(fixturePath(row.file));
    // A failed ASSERT returns from the whole test, so an unreadable fixture leaves the rows after
    // it unchecked.
    ASSERT_TRUE(outcome.readable) << outcome.error;
    const Inspection& inspection = outcome.inspection;
    // Only the truncated and the malformed fixtures expect exit 1; every other finding leaves the
    // status at 0.
    EXPECT_EQ(exitStatusOf(inspection), row.exitStatus);
    EXPECT_EQ(inspection.complete, row.complete);
    EXPECT_EQ(inspection.lastLineUnterminated, row.unterminated);
    EXPECT_EQ(inspection.lines, row.lines);
    EXPECT_EQ(inspection.malformedCount, row.malformedCount);
    // The first malformed entry is looked up only when one is expected, since at(0) on an empty
    // list throws.
    if (row.malformedCount > 0) {
      EXPECT_EQ(inspection.malformed.at(0).line, row.firstMalformedLine);
    }
    EXPECT_EQ(inspection.fanAbove255.count, row.fanAbove255Count);
    EXPECT_EQ(inspection.fanAbove255.firstLine, row.fanAbove255Line);
    EXPECT_EQ(inspection.coldExtrusion.count, row.coldExtrusionCount);
    EXPECT_EQ(inspection.coldExtrusion.firstLine, row.coldExtrusionLine);
    EXPECT_EQ(inspection.zeroFeed.count, row.zeroFeedCount);
    EXPECT_EQ(inspection.zeroFeed.firstLine, row.zeroFeedLine);
    EXPECT_EQ(unknownCommandsOf(inspection), row.unknownCommands);
    EXPECT_NEAR(inspection.filamentMm, row.filamentMm, 1e-9);
    EXPECT_EQ(inspection.layers, row.layers);
    // Checked against extrudingZ, the heights where extrusion happened, not against every Z the
    // file visits.
    EXPECT_NEAR(inspection.extrudingZ.max, row.topLayer, 1e-9);
  }
}

// The complete fixture worked by hand: bounds, time and the settings read.
TEST(FixtureFiles, CompleteFileFiguresMatchAHandCount) {
  const FileInspection outcome = inspectFile(fixturePath("g92_resets_e.g"));
  ASSERT_TRUE(outcome.readable) << outcome.error;
  const Inspection& inspection = outcome.inspection;
  // X spans 0 to 10 and Z spans 0.3 to 0.9, the same top that the table expects for this file.
  EXPECT_DOUBLE_EQ(inspection.x.min, 0.0);
  EXPECT_DOUBLE_EQ(inspection.x.max, 10.0);
  EXPECT_DOUBLE_EQ(inspection.y.max, 10.0);
  EXPECT_DOUBLE_EQ(inspection.z.min, 0.3);
  EXPECT_DOUBLE_EQ(inspection.z.max, 0.9);
  // Five 10 mm moves, a 0.5 mm retraction and two 0.3 mm lifts, at F300;
  // the first move starts from an unknown position.
  EXPECT_NEAR(inspection.printMinutes, 51.1 / 300.0, 1e-12);
  // The timed 51.1 mm are 5 × 10 + 0.5 + 2 × 0.3, about 0.17 minutes at 300 mm per minute; the one
  // move left untimed is counted here.
  EXPECT_EQ(inspection.untimedMoves, 1u);
  ASSERT_EQ(inspection.hotEndTemperatures.size(), 2u);
  EXPECT_EQ(inspection.hotEndTemperatures[0].value, 210.0);
  EXPECT_EQ(inspection.hotEndTemperatures[0].line, 4u);
  EXPECT_EQ(inspection.hotEndTemperatures[1].value, 0.0);
  ASSERT_EQ(inspection.fanSpeeds.size(), 2u);
  EXPECT_EQ(inspection.fanSpeeds[0].value, 200.0);
  EXPECT_EQ(inspection.fanSpeeds[1].line, 14u);
  // Six distinct commands are tallied, and index 1 holds G1 with 9 uses. The size assertion keeps
  // that index in range.
  ASSERT_EQ(inspection.commands.size(), 6u);
  EXPECT_EQ(inspection.commands[1].name, (CommandName{'G', 1}));
  EXPECT_EQ(inspection.commands[1].count, 9u);
  // The byte count must match the size on disk, so the whole file was read.
  EXPECT_EQ(inspection.bytes, std::filesystem::file_size(fixturePath("g92_resets_e.g")));
}

}  // namespace
}  // namespace visor::inspect
