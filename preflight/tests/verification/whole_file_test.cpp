// Whole files of visor's output, about a second each: complete, damaged
// the ways a file on its way to the printer gets damaged, from other
// entries, and for entries whose texts are unusual.

#include <gtest/gtest.h>

#include <string>

#include "preflight/tests/damaged_files.h"
#include "preflight/tests/program_text.h"

namespace visor::preflight {
namespace {

// Builds the complete 4,116,329-line program once per suite; the damages below each work on their
// own copy of it.
class WholeFile : public testing::Test {
 protected:
  // With no line count the generator gives the whole program, unlike the 12,000-line start used in
  // verification_test.
  static void SetUpTestSuite() { program_ = new std::string(programText(entries("0.3", "210", "230"))); }
  static void TearDownTestSuite() {
    delete program_;
    program_ = nullptr;
  }
  static const std::string& program() { return *program_; }
  static inline std::string* program_ = nullptr;
};

TEST_F(WholeFile, MatchesByteForByte) {
  const FileScan outcome = scanContent(program());
  EXPECT_EQ(outcome.findings.lines, 4116329u);
  EXPECT_EQ(outcome.verification.outcome, Outcome::matches);
  EXPECT_EQ(outcome.verification.calibration, "0.3");
  EXPECT_EQ(exitStatusOf(outcome.findings), 0);
}

TEST_F(WholeFile, NamesTheFirstDifferingLineOfEachDamage) {
  // Guards the texts the damages below are written against.
  ASSERT_EQ(lineAt(program(), 2058164), "G1 F230 Y-9.201");
  ASSERT_EQ(lineAt(program(), 964289), "G1 F230 Z17.200");
  ASSERT_EQ(lineAt(program(), 3000001), "G1 F230 X21.200");
  // Byte offset where the last line, "G28", starts; cutting there leaves that line missing with
  // nothing found.
  const std::size_t last = lineStart(program(), 4116329);
  const Damage damages[] = {
      {"a changed digit", [](std::string t) { return replaceLine(t, 2058164, "G1 F230 Y-9.207"); }, 2058164,
       Difference::changed, "G1 F230 Y-9.201", "G1 F230 Y-9.207"},
      {"a height 16 mm down", [](std::string t) { return replaceLine(t, 964289, "G1 F230 Z1.200"); }, 964289,
       Difference::changed, "G1 F230 Z17.200", "G1 F230 Z1.200"},
      {"a move far off the bed", [](std::string t) { return replaceLine(t, 3000001, "G1 F230 X-790.960"); }, 3000001,
       Difference::changed, "G1 F230 X21.200", "G1 F230 X-790.960"},
      {"a missing line", [](std::string t) { return t.erase(lineStart(t, 2058164), 16); }, 2058164, Difference::missing,
       "G1 F230 Y-9.201", "G1 E10768.390"},
      {"an extra line", [](std::string t) { return t.insert(lineStart(t, 2058164), "G1 E0\n"); }, 2058164,
       Difference::extra, "G1 F230 Y-9.201", "G1 E0"},
      {"cut short", [last](std::string t) { return t.substr(0, last); }, 4116329, Difference::missing, "G28", ""},
      {"a line more", [](std::string t) { return t + "G28\n"; }, 4116330, Difference::extra, "", "G28"},
  };
  for (const Damage& damage : damages) expectNamed(damage, program());
}

TEST_F(WholeFile, FromOtherEntriesDiffersFromTheEntriesGiven) {
  ScanRequest request;
  request.verify = VerifyMode::given;
  request.entries = entries("0.3", "210", "240");
  const Verification verification = scanContent(program(), request).verification;
  EXPECT_EQ(verification.outcome, Outcome::differs);
  EXPECT_EQ(verification.found.number, 5u);
  EXPECT_EQ(verification.expected, "G1 F240 E0.003 X-71.000");
}

TEST_F(WholeFile, TrickyEntriesVerify) {
  struct Case {
    UserSettings settings;
    const char* named;
  };
  // Unusual entry texts still match the whole file once it is generated from them; the shortest
  // form is what gets named.
  const Case cases[] = {
      {entries("0.0625", "0210", "0230"), "0.0625/0210/0230"},
      {entries("5-3", "210", "230"), "5/210/230"},
      {entries("-", "170", "80"), "-0/170/80"},
      {entries("-40", "270", "600"), "-40/270/600"},
      // The same 32-bit value as 199.99999, and as short.
      {entries("199.99999", "270", "600"), "199.99998/270/600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    // Each case generates its own whole program, about a second each.
    const Verification verification = scanContent(programText(c.settings)).verification;
    EXPECT_EQ(verification.outcome, Outcome::matches);
    EXPECT_EQ(namedEntries(verification), c.named);
  }
}

}  // namespace
}  // namespace visor::preflight
