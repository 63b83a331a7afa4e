#include "preflight/gcode/line_scan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace visor::preflight {
namespace {

constexpr const char* closing = "M106 S0\nM109 S0\nG92 E0.0\nG28\n";

TEST(ScanText, FilamentIsTheHighestEPerStretchBetweenG92Resets) {
  struct Case {
    const char* body;
    double filament;
  };
  const Case cases[] = {
      {"G1 E10\n", 10.0},
      {"G1 E10\nG92 E0\nG1 E5\n", 15.0},
      {"G1 E10\nG1 E8\nG1 E12\n", 12.0},         // a retraction is not filament
      {"G1 E10\nG1 E8\nG92 E0\nG1 E1\n", 11.0},  // reset after a retraction
      {"G1 E5\nG92 E0\nG1 E-1\nG1 E2\n", 7.0},
      {"G92 E100\nG1 E103\n", 3.0},
      {"G1 E-2\n", 0.0},
      {"G1 E4\nG92 E0.0\n", 4.0},  // the closing G92 adds nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_DOUBLE_EQ(scanText(c.body).filamentMm, c.filament);
  }
}

TEST(ScanText, CallsAFileCompleteOnlyWhenItClosesWithTheSequence) {
  struct Case {
    std::string text;
    bool complete;
    bool unterminated;
  };
  const Case cases[] = {
      {std::string("G90\n") + closing, true, false},
      {closing, true, false},
      {"G90\nM106 S0\nM109 S0\nG92 E0\nG28\n", true, false},
      {std::string(closing) + "\n; end\n   \n", true, false},
      {"M106 S0\nM109 S0\nG92 E0.0\nG28", true, true},  // cut after the last command
      {"M106 S0\nM109 S0\nG92 E0.0\nG2", false, true},  // cut inside it
      {"M106 S0\nM109 S0\nG92 E0.0\n", false, false},
      {"M109 S0\nM106 S0\nG92 E0.0\nG28\n", false, false},
      {"M106 S0\nM109 S0\nG92 E1\nG28\n", false, false},
      {"M106 S0\nM109 S0\nG92 E0 X0\nG28\n", false, false},
      {std::string(closing) + "G1 X1\n", false, false},
      {"M106 S0\nM109 S0\nG92 E0.0\nG28 Q\n", false, false},  // malformed G28
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Findings findings = scanText(c.text);
    EXPECT_EQ(findings.complete, c.complete);
    EXPECT_EQ(findings.lastLineUnterminated, c.unterminated);
    EXPECT_EQ(exitStatusOf(findings), c.complete && findings.malformedCount == 0 ? 0 : 1);
  }
}

TEST(ScanText, RefusesKnownCommandsWithWordsTheyDoNotTake) {
  struct Case {
    const char* line;
    bool malformed;
  };
  const Case cases[] = {
      {"G1 X1 Y2 Z3 E4 F5", false},
      {"G0 X1", false},
      {"G1", false},
      {"G1 X", true},
      {"G1 Q5", true},
      {"G1 X1 X2", true},
      {"G1 F-5", true},
      {"G1 Y1O.000", true},
      {"G90", false},
      {"G90 X1", true},
      {"G92 E0", false},
      {"G92", true},
      {"G92 E", true},
      {"G28", false},
      {"G28 X Y Z", false},
      {"G28 E", true},
      {"M106", false},
      {"M106 S300", false},
      {"M106 S-1", true},
      {"M106 P1 S10", false},
      {"M109 S210", false},
      {"M109 R190", false},
      {"M109", true},
      {"M109 S-5", true},
      {"M109 T0 S210", true},
      {"M84 Q W", false},
      {"X1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string text = c.line;
    text += '\n';
    const Findings findings = scanText(text);
    EXPECT_EQ(findings.malformedCount, c.malformed ? 1u : 0u);
    if (c.malformed) {
      ASSERT_EQ(findings.malformed.size(), 1u);
      EXPECT_EQ(findings.malformed[0].line, 1u);
      EXPECT_TRUE(findings.commands.empty()) << "a malformed line is not tallied";
    }
  }
}

TEST(ScanText, BoundsCountACoordinateOnlyOnceItIsKnown) {
  const Findings findings = scanText(
      "G1 X5\n"  // Y and Z still unknown: not a position of theirs
      "G1 Y-2\n"
      "G1 Z0.3 X7\n"
      "G28\n"  // all unknown again, but nothing new is visited
      "G1 Z3\n"
      "G92 X-1\n"  // a stated position counts like a visited one
      "G28 X\n");
  EXPECT_TRUE(findings.x.seen);
  EXPECT_DOUBLE_EQ(findings.x.min, -1.0);
  EXPECT_DOUBLE_EQ(findings.x.max, 7.0);
  EXPECT_DOUBLE_EQ(findings.y.min, -2.0);
  EXPECT_DOUBLE_EQ(findings.y.max, -2.0);
  EXPECT_DOUBLE_EQ(findings.z.min, 0.3);
  EXPECT_DOUBLE_EQ(findings.z.max, 3.0);
  EXPECT_FALSE(scanText("G90\nM109 S200\nG1 E5\n").x.seen);
}

TEST(ScanText, LayersAreTheDistinctHeightsAtWhichERises) {
  const Findings findings = scanText(
      "M109 S200\n"
      "G1 X0 Y0 Z0.3\n"
      "G1 E1 X1\n"
      "G1 E2 X2\n"
      "G1 Z0.6 X0\n"  // travel only: not a layer
      "G1 Z0.9\n"
      "G1 E1.5\n"     // retraction at 0.9: not a layer yet
      "G1 E1.5 X3\n"  // E unchanged
      "G1 Z1.2\n"
      "G1 E2\n"  // E rises again without a move: 1.2 is a layer
      "G1 Z0.3\n"
      "G1 E3 X4\n");  // back to a height already counted
  EXPECT_EQ(findings.layers, 2u);
  EXPECT_DOUBLE_EQ(findings.extrudingZ.min, 0.3);
  EXPECT_DOUBLE_EQ(findings.extrudingZ.max, 1.2);
  EXPECT_DOUBLE_EQ(findings.z.max, 1.2);
}

TEST(ScanText, HeightsThatRoundToTheSameMicrometreAreOneLayer) {
  const std::string huge = std::string("1").append(308, '0');  // 1e308: in micrometres beyond a double
  struct Case {
    std::string heights;  // each followed by an extruding move
    std::uint64_t layers;
  };
  const Case cases[] = {
      {"0.3 0.30000000000000004", 1},  // 0.1 + 0.2 as a script writes it
      {"100 100.00000000000003 100", 1},
      {"0.3 0.3004", 1},
      {"0.3 0.3006 0.301", 2},
      {"-0.0001 0 -0", 1},
      {"0.3 0.6 0.3 0.6", 2},
      {huge + " -" + huge + " 0 " + huge.substr(0, 308), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heights);
    std::string text = "M109 S200\nG1 X0 Y0\n";
    double e = 0.0;
    std::istringstream heights(c.heights);
    for (std::string z; heights >> z;) text += "G1 Z" + z + " E" + std::to_string(e += 1.0) + "\n";
    const Findings findings = scanText(text);
    EXPECT_EQ(findings.layers, c.layers);
    EXPECT_FALSE(findings.layersCapped);
  }
}

TEST(LayerHeights, CountsUpToTheCapAndThenSaysSo) {
  LayerHeights heights;
  for (std::size_t i = 0; i < maxLayersCounted; ++i) heights.add(0.3 + 0.01 * static_cast<double>(i));
  heights.add(0.3);  // not new
  EXPECT_EQ(heights.count(), maxLayersCounted);
  EXPECT_FALSE(heights.capped());
  heights.add(-5.0);
  EXPECT_EQ(heights.count(), maxLayersCounted);
  EXPECT_TRUE(heights.capped());
}

TEST(ScanText, NotesNumbersFirmwareMayReadOtherwiseOnLinesItCarriesOut) {
  const Findings findings = scanText(
      "G1 X0 Y0 Z0\n"
      "M117 X1e5\n"   // unknown: its words are not read for position
      "G1 X1e5 Q1\n"  // malformed
      "G1 F300 X1e2\n"
      "G1 E0x10\n");
  const DoubtfulNumbers& doubtful = findings.doubtfulNumbers;
  EXPECT_EQ(doubtful.count, 2u);
  EXPECT_EQ(doubtful.firstLine, 4u);
  EXPECT_EQ(doubtful.firstForm, NumberForm::exponent);
  EXPECT_EQ(doubtful.firstText, "X1e2");
  EXPECT_EQ(doubtful.firstLetter, 'X');
  EXPECT_DOUBLE_EQ(doubtful.firstValue, 100.0);
  EXPECT_DOUBLE_EQ(findings.x.max, 100.0);
  EXPECT_DOUBLE_EQ(findings.filamentMm, 16.0);
}

TEST(ScanText, PrintTimeIsLengthOverModalFeedOrELengthForEAlone) {
  const Findings findings = scanText(
      "M109 S200\n"
      "G1 F600 X0 Y0 Z0\n"  // from an unknown start: not timed
      "G1 X3 Y4\n"          // 5 mm at 600
      "G1 F300 E6\n"        // E alone: 6 mm at 300
      "G1 E3 Z2\n"          // a move with E is timed by X-Y-Z: 2 mm at 300
      "G1 X3\n"             // no motion, no time
      "G1 F0 X10\n"         // zero feed: not timed
      "G1 F120 Y4\n"        // no motion: feed changes only
      "G1 Y0\n");           // 4 mm at 120
  EXPECT_DOUBLE_EQ(findings.printMinutes, 5.0 / 600 + 6.0 / 300 + 2.0 / 300 + 4.0 / 120);
  EXPECT_EQ(findings.untimedMoves, 2u);
  EXPECT_EQ(findings.zeroFeed.count, 1u);
  EXPECT_EQ(findings.zeroFeed.firstLine, 7u);
}

// Watches what the scan hands on for drawing.
class RecordedMoves final : public MoveSink {
 public:
  void extruded(const Point3& from, const Point3& to, std::uint64_t) override { moves.push_back({from, to}); }
  struct Move {
    Point3 from, to;
  };
  std::vector<Move> moves;
};

TEST(ScanText, HandsOnExtrudingMovesWithAKnownStartOnly) {
  RecordedMoves recorded;
  scanText(
      "M109 S200\n"
      "G1 X1 E1\n"  // Y and Z unknown
      "G1 X0 Y0 Z0.2\n"
      "G1 X10 E2\n"  // drawn
      "G1 Y10\n"     // travel
      "G1 E1\n"      // retraction
      "G1 X0 E3\n"   // drawn
      "G28\n"
      "G1 X5 Y5 Z1 E4\n",  // after homing: start unknown
      &recorded);
  ASSERT_EQ(recorded.moves.size(), 2u);
  EXPECT_DOUBLE_EQ(recorded.moves[0].from.x, 0.0);
  EXPECT_DOUBLE_EQ(recorded.moves[0].to.x, 10.0);
  EXPECT_DOUBLE_EQ(recorded.moves[0].to.z, 0.2);
  EXPECT_DOUBLE_EQ(recorded.moves[1].from.y, 10.0);
  EXPECT_DOUBLE_EQ(recorded.moves[1].to.x, 0.0);
}

TEST(ScanText, KeepsCappedListsButCountsEverything) {
  std::string text;
  for (int i = 0; i < 100; ++i) {
    // A distinct unknown command, a temperature, a malformed line.
    text.append("M").append(std::to_string(200 + i)).append("\n");
    text.append("M109 S").append(std::to_string(100 + i)).append("\n");
    text += "G1 Xbad\n";
  }
  const Findings findings = scanText(text);
  std::uint64_t unknownKinds = 0;
  for (const CommandTally& tally : findings.commands) unknownKinds += tally.known ? 0 : 1;
  EXPECT_EQ(unknownKinds, maxDistinctCommands);
  EXPECT_EQ(findings.otherCommandCount, 100 - maxDistinctCommands);
  EXPECT_EQ(findings.hotEndTemperatures.size(), maxSettingsKept);
  EXPECT_EQ(findings.hotEndSettingCount, 100u);
  EXPECT_EQ(findings.malformed.size(), maxMalformedKept);
  EXPECT_EQ(findings.malformedCount, 100u);
  EXPECT_EQ(findings.malformed.back().line, 3u * maxMalformedKept);
}

}  // namespace
}  // namespace visor::preflight
