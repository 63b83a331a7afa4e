// The tool's own complete file for calibration 0.3, temperature 210 and
// speed 230, named by VISOR_REFERENCE_FILE (CTest makes it with visor).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "preflight/gcode/file_scan.h"
#include "preflight/picture/toolpath_picture.h"
#include "preflight/views/toolpath_views.h"
#include "support/png_pixels.h"

namespace visor::preflight {
namespace {

// Fixture that scans the reference file once for the whole suite; the findings and the views it
// filled stay in static pointers shared by every test, so tests only read them.
class ReferenceFile : public ::testing::Test {
 protected:
  // One pass over the 63 MB file serves every test here.
  static void SetUpTestSuite() {
    const char* path = std::getenv("VISOR_REFERENCE_FILE");
    // An unset or empty variable leaves both pointers null, and SetUp then skips each test instead
    // of failing it.
    if (path == nullptr || *path == '\0') return;
    views_ = new ToolpathViews;
    ScanRequest request;
    // The views are the scan's sink, so the same single pass that counts the findings also
    // collects the toolpaths drawn in PictureIsLargeAndNotBlank; they must exist before scanFile
    // runs.
    request.sink = views_;
    outcome_ = new FileScan(scanFile(path, request));
  }
  static void TearDownTestSuite() {
    delete outcome_;
    delete views_;
    // Back to null, so that if a later set-up returns early, SetUp sees null and skips instead of
    // reading freed objects.
    outcome_ = nullptr;
    views_ = nullptr;
  }
  void SetUp() override {
    if (outcome_ == nullptr) GTEST_SKIP() << "VISOR_REFERENCE_FILE is not set";
    // An unreadable file stops each test here with the scan's error text, so the counts below are
    // only checked on a file that was read.
    ASSERT_TRUE(outcome_->readable) << outcome_->error;
  }

  static const Findings& findings() { return outcome_->findings; }

  static inline FileScan* outcome_ = nullptr;
  static inline ToolpathViews* views_ = nullptr;
};

TEST_F(ReferenceFile, IsCompleteAndWellFormed) {
  EXPECT_EQ(findings().lines, 4116329u);
  EXPECT_EQ(findings().bytes, 63609754u);
  EXPECT_TRUE(findings().complete);
  EXPECT_FALSE(findings().lastLineUnterminated);
  EXPECT_EQ(findings().malformedCount, 0u);
  EXPECT_EQ(exitStatusOf(findings()), 0);
  EXPECT_EQ(findings().fanAbove255.count, 0u);
  EXPECT_EQ(findings().coldExtrusion.count, 0u);
  EXPECT_EQ(findings().zeroFeed.count, 0u);
  // Every command in the file must be one the scanner knows; a failure names it by letter and
  // number.
  for (const CommandTally& tally : findings().commands) {
    EXPECT_TRUE(tally.known) << tally.name.letter << tally.name.number;
  }
}

TEST_F(ReferenceFile, BoundsFilamentAndLayers) {
  // The file writes three decimals; half a unit of the last one is slack
  // enough for any rounding in reading them.
  constexpr double slack = 0.0005;
  EXPECT_NEAR(findings().x.min, -71.000, slack);
  EXPECT_NEAR(findings().x.max, 70.962, slack);
  EXPECT_NEAR(findings().y.min, -113.803, slack);
  EXPECT_NEAR(findings().y.max, 72.000, slack);
  EXPECT_NEAR(findings().z.min, 0.300, slack);
  EXPECT_NEAR(findings().z.max, 169.952, slack);
  EXPECT_NEAR(findings().filamentMm, 23389.611, slack);
  EXPECT_EQ(findings().layers, 486u);
  // The highest extruding height is 0.35 mm below the highest Z reached (169.952), so the two
  // ranges are checked apart.
  EXPECT_NEAR(findings().extrudingZ.max, 169.602, slack);
  EXPECT_NEAR(findings().extrudingZ.min, 0.300, slack);
  ASSERT_FALSE(findings().hotEndTemperatures.empty());
  EXPECT_EQ(findings().hotEndTemperatures[0].value, 210.0);
}

TEST_F(ReferenceFile, PictureIsLargeAndNotBlank) {
  std::vector<unsigned char> png;
  const auto keep = [&](const unsigned char* data, std::size_t size) {
    png.insert(png.end(), data, data + size);
    return true;
  };
  // An empty string is success; the default layout is the 1200 by 600 picture checked below.
  ASSERT_EQ(writeToolpathPicture(*views_, keep, PictureLayout{}), "");
  const testing::PngPixels picture = testing::decodePng(png.data(), png.size());
  ASSERT_TRUE(picture.read);
  EXPECT_EQ(picture.width, 1200);
  EXPECT_EQ(picture.height, 600);
  std::set<std::uint32_t> colours;
  std::size_t inked = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Packs the three channels as 0xRRGGBB; white is the background, and every other colour
      // counts as ink.
      const std::uint32_t colour =
          std::uint32_t{picture.at(x, y, 0)} << 16 | std::uint32_t{picture.at(x, y, 1)} << 8 | picture.at(x, y, 2);
      inked += colour != 0xffffffu;
      colours.insert(colour);
    }
  }
  // The front view alone is a filled rectangle of the height ramp.
  EXPECT_GT(inked, 100000u);
  // More than 150 distinct colours shows that the height ramp spreads over many shades, not a few.
  EXPECT_GT(colours.size(), 150u);
}

}  // namespace
}  // namespace visor::preflight
