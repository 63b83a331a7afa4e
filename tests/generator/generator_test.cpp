/*
 * Builds a Generator from UserSettings and a LineSink with makeGenerator and checks the lines sent
 * to the sink, mostly a LineLog that keeps them in order. The tests cover the start-up sequence,
 * single X moves, sweep lists, the base phase, the band phase and the complete program. One test
 * uses a sink that refuses lines after a count, to check that generation stops at that point. Line
 * counts and indexes follow from four start-up lines, then 71059 base lines, then the band phase.
 */
#include "generator/generator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/line_log.h"

namespace visor {
namespace {

using testing::LineLog;

// The texts are copied as given, with no parsing, so tests can pass strings such as "-" or "5-3"
// exactly as the entry field would leave them.
UserSettings entries(const char* calibration, const char* temperature, const char* speed) {
  UserSettings settings;
  std::strcpy(settings.calibrationText, calibration);
  std::strcpy(settings.temperatureText, temperature);
  std::strcpy(settings.speedText, speed);
  return settings;
}

// Start-up sequence and base phase only.
std::unique_ptr<LineLog> basePhaseLog(const char* calibration, const char* speed = "230") {
  // The log lives on the heap and is returned to the caller, while the generator that wrote into
  // it stays local.
  auto log = std::make_unique<LineLog>();
  UserSettings settings = entries(calibration, "210", speed);
  Generator generator = makeGenerator(settings, *log);
  sendStartupSequence(generator);
  runBasePhase(generator);
  return log;
}

constexpr std::size_t startupLines = 4;
constexpr std::size_t baseLines = 71059;
// The band phase starts at index 71063 (4 + 71059). Index 71062, the last base line, is the travel
// line with its Z.
constexpr std::size_t bandStart = startupLines + baseLines;
constexpr std::size_t bandLines = 4045262;

// The calibration text sets the Z of the travel line: "-" and "-0" print as -0.000, "" as 0.000,
// and "5-3" as 5.000. The temperature text appears in both M lines exactly as typed, "0210"
// included.
TEST(StartupSequence, CarriesTheEntriesAsTyped) {
  struct Case {
    const char* calibration;
    const char* temperature;
    const char* travel;
  } cases[] = {
      {"0.2", "210", "G1 F600 X-70.000 Y72.000 Z0.200\n"},    {"-5", "210", "G1 F600 X-70.000 Y72.000 Z-5.000\n"},
      {"-", "210", "G1 F600 X-70.000 Y72.000 Z-0.000\n"},  // negative zero
      {"-0", "210", "G1 F600 X-70.000 Y72.000 Z-0.000\n"},    {"", "210", "G1 F600 X-70.000 Y72.000 Z0.000\n"},
      {"0.0625", "210", "G1 F600 X-70.000 Y72.000 Z0.062\n"},  // exact half, even digit
      {"5-3", "0210", "G1 F600 X-70.000 Y72.000 Z5.000\n"},
  };
  for (const Case& c : cases) {
    LineLog log;
    UserSettings settings = entries(c.calibration, c.temperature, "230");
    Generator generator = makeGenerator(settings, log);
    sendStartupSequence(generator);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log.line(0), "G90\n");
    EXPECT_EQ(log.line(1), c.travel) << c.calibration;
    EXPECT_EQ(log.line(2), "M106 S" + std::string(c.temperature) + "\n");
    EXPECT_EQ(log.line(3), "M109 S" + std::string(c.temperature) + "\n");
  }
}

// Each call adds 0.003 to E, which keeps growing across calls on one generator. X values from just
// above -0.001 up to just below 0.01 print as 0.000, never as "-0.000". The -0.001f case lies just
// below -0.001 and keeps its digits.
TEST(EmitXMove, ClampsValuesAroundZeroAndAdvancesEFirst) {
  struct Case {
    float x;
    const char* line;
  } cases[] = {
      {-71.0f, "G1 F230 E0.003 X-71.000\n"},
      {0.0012438754f, "G1 F230 E0.006 X0.000\n"},  // the sweep value nearest zero
      {-0.0004f, "G1 F230 E0.009 X0.000\n"},       // never "-0.000"
      {-0.001f, "G1 F230 E0.012 X-0.001\n"},       // just below the clamp
      {0.009f, "G1 F230 E0.015 X0.000\n"},         // just inside it
      {0.01f, "G1 F230 E0.018 X0.010\n"},
  };
  LineLog log;
  UserSettings settings = entries("0", "210", "230");
  Generator generator = makeGenerator(settings, log);
  for (const Case& c : cases) emitXMove(generator, c.x);
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(log.line(i), cases[i].line);
}

// Each value adds 0.04 to the one before through stepped, which rounds to a float. The error
// builds up, so index 1775 is 0.00124 rather than 0, and the last of the 3550 values is 70.9625.
TEST(SweepList, FillsWithThirtyTwoBitSteps) {
  SweepList list;
  appendSweepUp(list, -71.0f, 71.0f);
  ASSERT_EQ(list.values.size(), 3550u);
  struct Element {
    std::size_t index;
    float value;
  } elements[] = {
      {0, -71.0f},
      {1, -70.95999908447266f},
      {546, -49.15950012207031f},
      {547, -49.11949920654297f},
      {1774, -0.038756124675273895f},
      {1775, 0.0012438753619790077f},
      {1776, 0.04124387353658676f},
      {3549, 70.96248626708984f},
  };
  for (const Element& e : elements) EXPECT_EQ(list.values[e.index], e.value) << e.index;
}

// The end is exclusive: start == end gives nothing, and a value landing exactly on the end is left
// out.
TEST(SweepList, StopsBeforeTheEnd) {
  struct Case {
    float start, end;
    std::vector<float> values;
  } cases[] = {
      {1.0f, 1.0f, {}},
      {1.0f, 1.03f, {1.0f}},
      {0.0f, 0.08f, {0.0f, 0.04f}},  // the third value lands on the end and is left out
  };
  for (const Case& c : cases) {
    SweepList list;
    appendSweepUp(list, c.start, c.end);
    EXPECT_EQ(list.values, c.values) << c.start << " to " << c.end;
  }
}

// sweepX walks the list in ascending order and sweepXBack in descending order, so the turning
// value, here 0, is sent twice. E keeps rising over both walks.
TEST(SweepList, WalksBothWaysAndStaysAscending) {
  LineLog log;
  UserSettings settings = entries("0", "210", "230");
  Generator generator = makeGenerator(settings, log);
  sweepX(generator);
  sweepXBack(generator);
  EXPECT_EQ(log.size(), 0u);  // an empty list sends nothing

  appendSweepUp(generator.sweeps, 0.0f, 0.12f);
  sweepXBack(generator);
  sweepX(generator);
  std::vector<std::string_view> lines;
  for (std::size_t i = 0; i < log.size(); ++i) lines.push_back(log.line(i));
  EXPECT_EQ(lines, (std::vector<std::string_view>{"G1 F230 E0.003 X0.080\n", "G1 F230 E0.006 X0.040\n",
                                                  "G1 F230 E0.009 X0.000\n", "G1 F230 E0.012 X0.000\n",
                                                  "G1 F230 E0.015 X0.040\n", "G1 F230 E0.018 X0.080\n"}));
}

// With calibration 0, the first pass runs from index 4 to index 3553. Two height lines follow,
// then the next pass starts back from the same X. The last base line travels to Z0.600, the
// calibration value plus 0.6.
TEST(BasePhase, LinesForCalibrationZero) {
  auto log = basePhaseLog("0");
  ASSERT_EQ(log->size(), startupLines + baseLines);
  const char* expected[][2] = {
      {"4", "G1 F230 E0.003 X-71.000\n"},
      {"5", "G1 F230 E0.006 X-70.960\n"},
      {"3553", "G1 F230 E10.650 X70.962\n"},
      {"3554", "G1 Z0.100\n"},
      {"3555", "G1 Z0.200\n"},
      {"3556", "G1 F230 E10.653 X70.962\n"},  // the turning value, printed twice
      {"3557", "G1 F230 E10.656 X70.922\n"},
      {"71061", "G1 F230 E213.118 X-71.000\n"},
      {"71062", "G1 F600 X-70.000 Y72.000 Z0.600\n"},
  };
  for (auto& [index, line] : expected) EXPECT_EQ(log->line(std::stoul(index)), line) << index;
}

// Lines are sorted into X moves ("G1 F230 E"), height lines ("G1 Z") and anything else, which is
// expected to be Y lines. The loop stops short of the final travel line.
TEST(BasePhase, PassesRowsAndHeights) {
  auto log = basePhaseLog("0");
  struct Pass {
    std::string first, last;
    std::size_t length = 0;
  };
  std::vector<Pass> passes;
  std::vector<std::string> zLines, yLines, moves;
  bool inPass = false;
  for (std::size_t i = startupLines; i + 1 < log->size(); ++i) {
    std::string line(log->line(i));
    bool move = line.rfind("G1 F230 E", 0) == 0;
    if (move) {
      moves.push_back(line);
      if (!inPass) passes.push_back({});
      // "G1 F230 E" is nine characters long, so the E value runs from offset 9 to the next space.
      std::string e = line.substr(9, line.find(' ', 9) - 9);
      if (!inPass) passes.back().first = e;
      passes.back().last = e;
      ++passes.back().length;
    } else if (line.rfind("G1 Z", 0) == 0) {
      // This strips "G1 Z" and the trailing newline, leaving only the height.
      zLines.push_back(line.substr(4, line.size() - 5));
    } else {
      yLines.push_back(line);
    }
    // A run of move lines in a row counts as one pass. Any other line closes it.
    inPass = move;
  }
  const char* eValues[20][2] = {
      {"0.003", "10.650"},    {"10.653", "21.301"},   {"21.304", "31.952"},   {"31.955", "42.596"},
      {"42.599", "53.240"},   {"53.243", "63.884"},   {"63.887", "74.528"},   {"74.531", "85.173"},
      {"85.176", "95.817"},   {"95.820", "106.461"},  {"106.464", "117.105"}, {"117.108", "127.749"},
      {"127.752", "138.420"}, {"138.423", "149.091"}, {"149.094", "159.762"}, {"159.765", "170.433"},
      {"170.436", "181.105"}, {"181.108", "191.776"}, {"191.779", "202.447"}, {"202.450", "213.118"},
  };
  ASSERT_EQ(passes.size(), 20u);
  for (std::size_t p = 0; p < 20; ++p) {
    EXPECT_EQ(passes[p].length, 3550u) << "pass " << p + 1;
    EXPECT_EQ(passes[p].first, eValues[p][0]) << "pass " << p + 1;
    EXPECT_EQ(passes[p].last, eValues[p][1]) << "pass " << p + 1;
  }

  // The expected heights climb from 0.1 to 0.6 by 0.1 and fall back to 0.0. That cycle of twelve
  // runs four times, followed by its rising half: 54 heights in all.
  std::vector<std::string> row = {"0.100", "0.200", "0.300", "0.400", "0.500", "0.600",
                                  "0.500", "0.400", "0.300", "0.200", "0.100", "0.000"};
  std::vector<std::string> heights;
  for (int r = 0; r < 4; ++r) heights.insert(heights.end(), row.begin(), row.end());
  heights.insert(heights.end(), row.begin(), row.begin() + 6);
  EXPECT_EQ(zLines, heights);
  EXPECT_EQ(yLines, (std::vector<std::string>{"G1 Y71.200\n", "G1 Y70.400\n", "G1 Y69.600\n", "G1 Y68.800\n"}));

  // E lands exactly half-way between two printed values and goes to the even digit.
  struct Halfway {
    // Moves are numbered from 1 in the order they are sent.
    std::size_t move;
    const char* e;
  } halfways[] = {
      {16315, "E48.938 "}, {32699, "E98.062 "}, {48443, "E145.312 "}, {56635, "E169.938 "}, {64827, "E194.562 "}};
  for (const Halfway& h : halfways) EXPECT_NE(moves[h.move - 1].find(h.e), std::string::npos) << moves[h.move - 1];
}

// With calibration -0.1, the first height is stepped(-0.1f, 0.1), which is just below zero and so
// prints as -0.000. With calibration 5, the base phase ends at Z5.600.
TEST(BasePhase, HeightsFollowTheCalibratingPoint) {
  auto belowZero = basePhaseLog("-0.1");
  EXPECT_EQ(belowZero->line(3554), "G1 Z-0.000\n");
  auto five = basePhaseLog("5", "0230");
  EXPECT_EQ(five->line(4), "G1 F0230 E0.003 X-71.000\n");  // the speed text as typed
  EXPECT_EQ(five->line(71062), "G1 F600 X-70.000 Y72.000 Z5.600\n");
}

// The whole program for the typical entries, made once for the band tests.
const LineLog& typicalProgram() {
  // Built once on first use and shared by the band and program tests, so the four-million-line
  // program is generated only once.
  static const std::unique_ptr<LineLog> log = [] {
    auto made = std::make_unique<LineLog>();
    UserSettings settings = entries("0.3", "210", "0230");
    auto generator = std::make_unique<Generator>(makeGenerator(settings, *made));
    generateProgram(*generator);
    sendEndMarker(*generator);  // as the thread frame sends it
    return made;
  }();
  return *log;
}

TEST(Program, HasEveryLineOnceAndEndsWithTheClosingSequence) {
  const LineLog& log = typicalProgram();
  // expectedLineCount lines plus the end marker, which is stored as a line of its own.
  ASSERT_EQ(log.size(), expectedLineCount + 1);  // and the end marker
  // The band phase's last line is a Z rise.
  EXPECT_EQ(log.line(bandStart + bandLines - 1), "G1 F230 Z169.952\n");
  EXPECT_EQ(log.line(expectedLineCount - 4), "M106 S0\n");
  EXPECT_EQ(log.line(expectedLineCount - 3), "M109 S0\n");
  EXPECT_EQ(log.line(expectedLineCount - 2), "G92 E0.0\n");
  EXPECT_EQ(log.line(expectedLineCount - 1), "G28\n");
  EXPECT_EQ(log.line(expectedLineCount), "-EOT-");
}

// Takes lines up to a count, then says stop.
class StoppingSink final : public LineSink {
 public:
  // The sink accepts the first wanted - 1 lines and refuses the wanted-th. taken counts every
  // call, so any line sent after the refusal would push taken past wanted.
  explicit StoppingSink(std::size_t wanted) : wanted_(wanted) {}
  bool sendLine(const char*, std::size_t) override {
    ++taken;
    return taken < wanted_;
  }
  std::size_t taken = 0;

 private:
  std::size_t wanted_;
};

// E as the program's line `index` leaves it, read from its text.
double extrusionAt(const LineLog& log, std::size_t index) {
  // This walks back from index to the nearest line with an 'E' after its first character and
  // parses the number that follows it. An E line must exist at or before index, or the walk never
  // ends.
  for (;; --index) {
    const std::string line(log.line(index));
    const std::size_t at = line.find('E');
    if (at != std::string::npos && at > 0) return std::strtod(line.c_str() + at + 1, nullptr);
  }
}

// Cut points fall in the start-up lines, the base phase, the first descent of the band phase, a
// later pass and the last closing line. In every case, taken == last shows that nothing was sent
// after the refusal.
TEST(Program, StopsWhereTheSinkSaysStop) {
  const LineLog& program = typicalProgram();
  // In the start-up sequence, the base phase, the band phase's first
  // descent and a later pass, the closing sequence's last line.
  for (std::size_t last : {std::size_t{2}, std::size_t{5000}, std::size_t{40000}, bandStart + 100, bandStart + 2000000,
                           std::size_t{expectedLineCount}}) {
    StoppingSink sink(last);
    UserSettings settings = entries("0.3", "210", "0230");
    auto generator = std::make_unique<Generator>(makeGenerator(settings, sink));
    generateProgram(*generator);
    sendEndMarker(*generator);
    EXPECT_EQ(sink.taken, last) << "no line after the stop, not even the end marker";
    // The phases ended there rather than running on without sending: E
    // stands within a few steps of the last line sent.
    if (last > 4 && last < expectedLineCount - 4) {
      // The generator's own E must stay within 0.1 of the E on the last line sent before the cut.
      EXPECT_LT(generator->state.e, extrusionAt(program, last - 1) + 0.1) << last;
    }
  }
}

// Each Z line starting "G1 F230 Z" is counted. Pass 0 has 4 of them and each later pass has 8, so
// every 8th one, starting from the 4th, ends a pass: 1 + 241 = 242 passes.
TEST(BandPhase, PassLengths) {
  // Every pass ends with its end-of-pass rise; pass 0 has no mid-pass rise.
  const LineLog& log = typicalProgram();
  std::vector<std::size_t> zLines;
  for (std::size_t i = bandStart; i < bandStart + bandLines; ++i)
    if (log.line(i).rfind("G1 F230 Z", 0) == 0) zLines.push_back(i);
  ASSERT_EQ(zLines.size(), 4u + 241u * 8u);
  std::vector<std::size_t> lengths;
  std::size_t passStart = bandStart;
  for (std::size_t k = 3; k < zLines.size(); k += 8) {
    lengths.push_back(zLines[k] + 1 - passStart);
    passStart = zLines[k] + 1;
  }
  std::vector<std::size_t> expected = {37214};
  expected.insert(expected.end(), 68, 37218);
  // 1 + 68 + 1 + 172 = 242 passes, each ending with the Z line that closes it.
  expected.push_back(30016);
  expected.insert(expected.end(), 172, 8414);
  EXPECT_EQ(lengths, expected);
}

// Indexes are counted from known parts of pass 0: 7200 lines of left descent, then X steps of
// three lines each (3 * 700 and 3 * 699), then a climb and the way back. pass70 is the first line
// after passes 0 to 69.
TEST(BandPhase, Checkpoints) {
  const LineLog& log = typicalProgram();
  const std::size_t pass1 = bandStart + 37214;
  const std::size_t pass70 = bandStart + 37214 + 68 * 37218 + 30016;
  const std::size_t outbound = bandStart + 7200;  // after pass 0's left descent
  const std::size_t secondHalf = outbound + 2103;
  const std::size_t climb = secondHalf + 2100;
  const std::size_t back = climb + 7202 + 7200;
  const std::size_t backSecondHalf = back + 2103;
  struct Checkpoint {
    std::size_t index;
    const char* line;
  } checkpoints[] = {
      {bandStart, "G1 E213.118\n"},  // E as the base phase left it
      {bandStart + 1, "G1 F230 Y72.000\n"},
      {bandStart + 2, "G1 E213.128\n"},
      {bandStart + 3, "G1 F230 Y71.960\n"},
      {outbound + 1, "G1 F230 X-70.000\n"},
      {outbound + 2, "G1 F230 Y-72.003\n"},  // the descent stopped at -72.0025
      {outbound + 3 * 700 + 1, "G1 F230 X-0.000\n"},
      {secondHalf + 1, "G1 F230 X0.100\n"},
      {secondHalf + 3 * 699 + 1, "G1 F230 X69.999\n"},
      {climb + 1, "G1 F230 Y-72.043\n"},
      {climb + 7201, "G1 F230 Y71.960\n"},  // a climb's last Y line
      {climb + 7203, "G1 F230 Y72.000\n"},  // the 72 it reached, shown by the descent
      {back + 1, "G1 F230 X70.099\n"},
      {back + 3 * 700 + 1, "G1 F230 X0.100\n"},
      {backSecondHalf + 1, "G1 F230 X-0.000\n"},
      {backSecondHalf + 3 * 699 + 1, "G1 F230 X-69.900\n"},
      {pass1 - 4, "G1 F230 Z1.000\n"},  // pass 0's only rise, at its end
      {pass1 - 1, "G1 F230 Z1.250\n"},
      {pass1 + 7200 + 4203, "G1 F230 Z1.350\n"},  // pass 1's mid-pass rise
      {pass70 + 1, "G1 F230 X-70.000\n"},         // no left climb after pass 69
      {pass70 + 2, "G1 F230 Y-72.043\n"},
  };
  for (const Checkpoint& c : checkpoints) EXPECT_EQ(log.line(c.index), c.line) << c.index;
  // Pass 70 opens with an E-only line, like the start of the band phase.
  EXPECT_EQ(log.line(pass70).rfind("G1 E", 0), 0u);
  // Each of these values lies exactly halfway between two printed values and must print with the
  // even last digit.
  for (const char* halfway : {"G1 E1024.812\n", "G1 E460.688\n", "G1 F230 Y-70.562\n"})
    EXPECT_TRUE(log.contains(halfway)) << halfway;
}

}  // namespace
}  // namespace visor
