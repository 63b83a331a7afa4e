#include "toolpath_views.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "view_canvas.h"

namespace visor::preflight {
namespace {

struct Sample {
  double alpha;
  Rgb colour;  // as drawn, before coverage
};

// A canvas painted at `scale` pixels per mm onto a transparent image whose
// top left corner is (uMin, vMax), read back pixel by pixel.
class Snapshot {
 public:
  Snapshot(ViewCanvas& canvas, double uMin, double vMax, int width, int height, double scale)
      : image_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        uMin_(uMin),
        vMax_(vMax),
        scale_(scale) {
    cairo_t* cr = cairo_create(image_);
    canvas.paintOnto(cr, -uMin * scale, vMax * scale, scale);
    cairo_destroy(cr);
    cairo_surface_flush(image_);
  }
  ~Snapshot() { cairo_surface_destroy(image_); }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  Sample at(double u, double v) const {
    const auto column = static_cast<std::size_t>(std::floor((u - uMin_) * scale_));
    const auto row = static_cast<std::size_t>(std::floor((vMax_ - v) * scale_));
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(image_));
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, cairo_image_surface_get_data(image_) + row * stride + column * 4, sizeof pixel);
    const double alpha = static_cast<double>(pixel >> 24) / 255.0;
    const auto channel = [&](int shift) {
      return alpha == 0.0 ? 0.0 : static_cast<double>(pixel >> shift & 0xffu) / 255.0 / alpha;
    };
    return {alpha, {channel(16), channel(8), channel(0)}};
  }

 private:
  cairo_surface_t* image_;
  double uMin_, vMax_, scale_;
};

void expectColour(const Sample& sample, const Rgb& want, double tolerance) {
  EXPECT_NEAR(sample.colour.r, want.r, tolerance);
  EXPECT_NEAR(sample.colour.g, want.g, tolerance);
  EXPECT_NEAR(sample.colour.b, want.b, tolerance);
}

TEST(ViewCanvas, KeepsEveryMoveInPlaceAndColourAsItWidensToTakeThemIn) {
  // Dashes and dots on a 3 mm grid, laid along a square spiral so that the
  // window keeps widening and re-centring from 1 mm to a hundred.
  struct Mark {
    double u, v;
    bool dot;
    Rgb colour;
  };
  std::vector<Mark> marks;
  int u = 0, v = 0, du = 1, dv = 0, run = 1;
  while (marks.size() < 400) {
    for (int twice = 0; twice < 2; ++twice) {
      for (int step = 0; step < run; ++step) {
        const auto index = static_cast<double>(marks.size());
        marks.push_back({u * 3.0, v * 3.0, marks.size() % 3 == 0, rampColour(index / 400.0)});
        u += du;
        v += dv;
      }
      const int turned = du;
      du = -dv;
      dv = turned;
    }
    ++run;
  }
  ViewCanvas canvas(512, 1.0 / 256.0);
  for (const Mark& mark : marks) {
    const double half = mark.dot ? 0.0 : 0.5;
    canvas.addSegment(mark.u - half, mark.v, mark.u + half, mark.v, mark.colour);
  }
  EXPECT_DOUBLE_EQ(canvas.uRange().min, -30.5);
  EXPECT_DOUBLE_EQ(canvas.vRange().max, 30.0);

  const Snapshot snapshot(canvas, -35.0, 35.0, 560, 560, 8.0);
  for (const Mark& mark : marks) {
    SCOPED_TRACE(testing::Message() << "mark at " << mark.u << ", " << mark.v);
    const Sample inked = snapshot.at(mark.u, mark.v);
    EXPECT_GT(inked.alpha, 0.5);
    expectColour(inked, mark.colour, 0.03);
    // Halfway to the next marks nothing was drawn.
    EXPECT_EQ(snapshot.at(mark.u + 1.5, mark.v).alpha, 0.0);
    EXPECT_EQ(snapshot.at(mark.u, mark.v + 1.5).alpha, 0.0);
  }
}

TEST(ToolpathViews, ColoursEachLayerByItsHeightOnTheFinalScale) {
  // One dash per layer, each layer 2 mm above the last: the colour scale
  // has to widen again and again, re-mapping what was drawn before.
  ToolpathViews views;
  std::vector<double> heights;
  for (int layer = 0; layer < 25; ++layer) {
    const double z = 0.3 + 2.0 * layer;
    heights.push_back(z);
    const double y = 2.0 * layer;
    views.extruded({0.0, y, z}, {10.0, y, z});
  }
  const HeightScale& scale = views.heights();
  EXPECT_DOUBLE_EQ(scale.heights().min, 0.3);
  EXPECT_DOUBLE_EQ(scale.heights().max, 48.3);

  const Snapshot top(views.top(), -5.0, 55.0, 160, 480, 8.0);
  const Snapshot front(views.front(), -5.0, 55.0, 160, 480, 8.0);
  for (std::size_t layer = 0; layer < heights.size(); ++layer) {
    const double z = heights[layer];
    SCOPED_TRACE(testing::Message() << "layer at Z " << z);
    const Rgb want = rampColour(scale.position(z));
    const Sample seenFromAbove = top.at(5.0, 2.0 * static_cast<double>(layer));
    const Sample seenFromTheFront = front.at(5.0, z);
    EXPECT_EQ(seenFromAbove.alpha, 1.0);
    EXPECT_EQ(seenFromTheFront.alpha, 1.0);
    expectColour(seenFromAbove, want, 0.02);
    expectColour(seenFromTheFront, want, 0.02);
  }
  // The layers span most of the ramp, not a sliver of it.
  EXPECT_LT(scale.position(heights.front()), 0.05);
  EXPECT_GT(scale.position(heights.back()), 0.75);
}

}  // namespace
}  // namespace visor::preflight
