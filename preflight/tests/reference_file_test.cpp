// The tool's own complete file for calibration 0.3, temperature 210 and
// speed 230, named by VISOR_REFERENCE_FILE (CTest makes it with visor).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "file_scan.h"
#include "png_facts.h"
#include "scratch_file.h"
#include "toolpath_picture.h"
#include "toolpath_views.h"

namespace visor::inspect {
namespace {

class ReferenceFile : public testing::Test {
 protected:
  // One pass over the 63 MB file serves every test here.
  static void SetUpTestSuite() {
    const char* path = std::getenv("VISOR_REFERENCE_FILE");
    if (path == nullptr || *path == '\0') return;
    views_ = new ToolpathViews;
    ScanRequest request;
    request.sink = views_;
    outcome_ = new FileInspection(inspectFile(path, request));
  }
  static void TearDownTestSuite() {
    delete outcome_;
    delete views_;
    outcome_ = nullptr;
    views_ = nullptr;
  }
  void SetUp() override {
    if (outcome_ == nullptr) GTEST_SKIP() << "VISOR_REFERENCE_FILE is not set";
    ASSERT_TRUE(outcome_->readable) << outcome_->error;
  }

  static const Inspection& inspection() { return outcome_->inspection; }

  static inline FileInspection* outcome_ = nullptr;
  static inline ToolpathViews* views_ = nullptr;
};

TEST_F(ReferenceFile, IsCompleteAndWellFormed) {
  EXPECT_EQ(inspection().lines, 4116329u);
  EXPECT_EQ(inspection().bytes, 63609754u);
  EXPECT_TRUE(inspection().complete);
  EXPECT_FALSE(inspection().lastLineUnterminated);
  EXPECT_EQ(inspection().malformedCount, 0u);
  EXPECT_EQ(exitStatusOf(inspection()), 0);
  EXPECT_EQ(inspection().fanAbove255.count, 0u);
  EXPECT_EQ(inspection().coldExtrusion.count, 0u);
  EXPECT_EQ(inspection().zeroFeed.count, 0u);
  for (const CommandTally& tally : inspection().commands) {
    EXPECT_TRUE(tally.known) << tally.name.letter << tally.name.number;
  }
}

TEST_F(ReferenceFile, BoundsFilamentAndLayers) {
  // The file writes three decimals; half a unit of the last one is slack
  // enough for any rounding in reading them.
  constexpr double kSlack = 0.0005;
  EXPECT_NEAR(inspection().x.min, -71.000, kSlack);
  EXPECT_NEAR(inspection().x.max, 70.962, kSlack);
  EXPECT_NEAR(inspection().y.min, -113.803, kSlack);
  EXPECT_NEAR(inspection().y.max, 72.000, kSlack);
  EXPECT_NEAR(inspection().z.min, 0.300, kSlack);
  EXPECT_NEAR(inspection().z.max, 169.952, kSlack);
  EXPECT_NEAR(inspection().filamentMm, 23389.611, kSlack);
  EXPECT_EQ(inspection().layers, 486u);
  EXPECT_NEAR(inspection().extrudingZ.max, 169.602, kSlack);
  EXPECT_NEAR(inspection().extrudingZ.min, 0.300, kSlack);
  ASSERT_FALSE(inspection().hotEndTemperatures.empty());
  EXPECT_EQ(inspection().hotEndTemperatures[0].value, 210.0);
}

TEST_F(ReferenceFile, PictureIsLargeAndNotBlank) {
  const ScratchFile picture(".png");
  ASSERT_EQ(writeToolpathPicture(*views_, picture.path(), PictureLayout{}), "");
  const PngFacts facts = pngFacts(picture.path());
  ASSERT_TRUE(facts.read);
  EXPECT_GE(facts.width, 800);
  EXPECT_GE(facts.height, 400);
  EXPECT_GT(facts.inkedPixels, 50000u);
  EXPECT_GT(facts.distinctColours, 100u);
}

}  // namespace
}  // namespace visor::inspect
