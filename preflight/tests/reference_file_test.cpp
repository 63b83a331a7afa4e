// The tool's own complete file for calibration 0.3, temperature 210 and
// speed 230, named by VISOR_REFERENCE_FILE (CTest makes it with visor).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "file_scan.h"
#include "png_facts.h"
#include "toolpath_picture.h"
#include "toolpath_views.h"

namespace visor::preflight {
namespace {

// Scans the file named by VISOR_REFERENCE_FILE once, in SetUpTestSuite, and feeds its moves into a
// ToolpathViews. The outcome is kept in static pointers that every test reads. When the variable
// is unset or empty, the pointers stay null and SetUp skips each test.
class ReferenceFile : public testing::Test {
 protected:
  // One pass over the 63 MB file serves every test here.
  static void SetUpTestSuite() {
    const char* path = std::getenv("VISOR_REFERENCE_FILE");
    if (path == nullptr || *path == '\0') return;
    views_ = new ToolpathViews;
    ScanRequest request;
    request.sink = views_;
    // The views are the scan's sink, so they must exist before scanFile runs and stay alive until
    // TearDownTestSuite deletes them.
    outcome_ = new FileScan(scanFile(path, request));
  }
  static void TearDownTestSuite() {
    delete outcome_;
    delete views_;
    outcome_ = nullptr;
    views_ = nullptr;
  }
  void SetUp() override {
    if (outcome_ == nullptr) GTEST_SKIP() << "VISOR_REFERENCE_FILE is not set";
    // An unreadable file stops each test with the scan's error, before any figure is compared
    // against empty findings.
    ASSERT_TRUE(outcome_->readable) << outcome_->error;
  }

  static const Findings& findings() { return outcome_->findings; }

  static inline FileScan* outcome_ = nullptr;
  static inline ToolpathViews* views_ = nullptr;
};

TEST_F(ReferenceFile, IsCompleteAndWellFormed) {
  // The counts are exact, so any change to the generated file's text breaks this test, not only a
  // change to its moves.
  EXPECT_EQ(findings().lines, 4116329u);
  EXPECT_EQ(findings().bytes, 63609754u);
  EXPECT_TRUE(findings().complete);
  EXPECT_FALSE(findings().lastLineUnterminated);
  EXPECT_EQ(findings().malformedCount, 0u);
  EXPECT_EQ(exitStatusOf(findings()), 0);
  EXPECT_EQ(findings().fanAbove255.count, 0u);
  EXPECT_EQ(findings().coldExtrusion.count, 0u);
  EXPECT_EQ(findings().zeroFeed.count, 0u);
  for (const CommandTally& tally : findings().commands) {
    EXPECT_TRUE(tally.known) << tally.name.letter << tally.name.number;
  }
}

TEST_F(ReferenceFile, BoundsFilamentAndLayers) {
  // The file writes three decimals; half a unit of the last one is slack
  // enough for any rounding in reading them.
  constexpr double kSlack = 0.0005;
  EXPECT_NEAR(findings().x.min, -71.000, kSlack);
  EXPECT_NEAR(findings().x.max, 70.962, kSlack);
  EXPECT_NEAR(findings().y.min, -113.803, kSlack);
  EXPECT_NEAR(findings().y.max, 72.000, kSlack);
  EXPECT_NEAR(findings().z.min, 0.300, kSlack);
  EXPECT_NEAR(findings().z.max, 169.952, kSlack);
  EXPECT_NEAR(findings().filamentMm, 23389.611, kSlack);
  // z.max also counts moves without extrusion, so here it lies above extrudingZ.max.
  EXPECT_EQ(findings().layers, 486u);
  EXPECT_NEAR(findings().extrudingZ.max, 169.602, kSlack);
  EXPECT_NEAR(findings().extrudingZ.min, 0.300, kSlack);
  ASSERT_FALSE(findings().hotEndTemperatures.empty());
  EXPECT_EQ(findings().hotEndTemperatures[0].value, 210.0);
}

TEST_F(ReferenceFile, PictureIsLargeAndNotBlank) {
  std::string png;
  // The picture draws from the views that the single scan filled, so it shows the whole file.
  ASSERT_EQ(writeToolpathPicture(*views_, keepIn(png), PictureLayout{}), "");
  const PngFacts facts = pngFacts(png);
  ASSERT_TRUE(facts.read);
  EXPECT_GE(facts.width, 800);
  EXPECT_GE(facts.height, 400);
  EXPECT_GT(facts.inkedPixels, 50000u);
  EXPECT_GT(facts.distinctColours, 100u);
}

}  // namespace
}  // namespace visor::preflight
