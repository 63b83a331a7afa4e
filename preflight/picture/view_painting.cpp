#include "preflight/picture/view_painting.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace visor::preflight {

namespace {

// About a nozzle's width, so that walls and filled areas look as printed.
constexpr double lineWidthMm = 0.4;

// A part of one raster pixel (column or row) in one panel pixel.
struct Share {
  int panel;    // the panel's pixel
  int raster;   // the raster's pixel
  double part;  // of the panel pixel it covers
};

// The shares of raster pixels [0, count), whose edges lie at edge(0) to
// edge(count) in panel pixels, in the panel pixels [0, panelCount), ordered
// by panel pixel.
template <typename Edge>
std::vector<Share> sharesOf(int count, int panelCount, Edge edge) {
  std::vector<Share> shares;
  double start = edge(0);
  for (int pixel = 0; pixel < count; ++pixel) {
    const double end = edge(pixel + 1);
    const int first = std::max(0, static_cast<int>(std::floor(start)));
    const int last = std::min(panelCount - 1, static_cast<int>(std::ceil(end)) - 1);
    for (int into = first; into <= last; ++into) {
      const double part = std::min(end, into + 1.0) - std::max(start, static_cast<double>(into));
      if (part > 0.0) shares.push_back({into, pixel, part});
    }
    start = end;
  }
  return shares;
}

}  // namespace

void paintView(ViewRaster& raster, const HeightCodes& codes, const ColourScale& colours, const PanelPlace& panel,
               RgbImage& image) {
  if (raster.empty() || panel.width <= 0 || panel.height <= 0) return;
  const LatticeWindow& columns = raster.columns();
  const LatticeWindow& rows = raster.rows();
  const double pixelMm = columns.cellWidth();
  const double widthPixels = std::max(lineWidthMm, 1.0 / panel.scale) / pixelMm;
  raster.thicken(std::max(1, static_cast<int>(std::floor(widthPixels + 0.5))));

  // Edges in panel pixels; the panel's rows run down from its top.
  const int side = raster.side();
  const double vTop = panel.vMin + panel.height / panel.scale;
  const std::vector<Share> across = sharesOf(side, panel.width, [&](int column) {
    return (static_cast<double>(columns.first() + column) * pixelMm - panel.uMin) * panel.scale;
  });
  const std::vector<Share> down = sharesOf(side, panel.height, [&](int row) {
    return (vTop - static_cast<double>(rows.first() + side - row) * pixelMm) * panel.scale;
  });

  // Per panel pixel: how much of it is covered, and the covered part's
  // mean position on the colour ramp (which is straight, so its colour is
  // the mean colour).
  std::vector<double> covered(static_cast<std::size_t>(panel.width));
  std::vector<double> ramp(static_cast<std::size_t>(panel.width));
  const auto finishRow = [&](int y) {
    for (int x = 0; x < panel.width; ++x) {
      const auto at = static_cast<std::size_t>(x);
      if (covered[at] > 0.0) {
        image.blend(panel.left + x, panel.top + y, rampColour(ramp[at] / covered[at]), covered[at]);
      }
      covered[at] = 0.0;
      ramp[at] = 0.0;
    }
  };
  for (std::size_t index = 0; index < down.size(); ++index) {
    const Share& row = down[index];
    for (const Share& column : across) {
      const std::uint16_t code = raster.code(column.raster, row.raster);
      if (code == 0) continue;
      const double part = row.part * column.part;
      const auto at = static_cast<std::size_t>(column.panel);
      covered[at] += part;
      ramp[at] += part * std::clamp(colours.position(codes.heightOf(code)), 0.0, 1.0);
    }
    if (index + 1 == down.size() || down[index + 1].panel != row.panel) finishRow(row.panel);
  }
}

Rgb rampColour(double t) {
  constexpr Rgb low{0.267, 0.005, 0.329};
  constexpr Rgb high{0.993, 0.906, 0.144};
  t = std::clamp(t, 0.0, 1.0);
  return {low.r + (high.r - low.r) * t, low.g + (high.g - low.g) * t, low.b + (high.b - low.b) * t};
}

ColourScale colourScaleOf(const ValueRange& heights) {
  constexpr double minimumSpan = 1.0;
  if (!heights.seen) return {0.0, minimumSpan};
  if (heights.max - heights.min >= minimumSpan) return {heights.min, heights.max};
  const double middle = heights.min / 2.0 + heights.max / 2.0;
  return {middle - minimumSpan / 2.0, middle + minimumSpan / 2.0};
}

}  // namespace visor::preflight
