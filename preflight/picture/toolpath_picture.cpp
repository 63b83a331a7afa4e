/*
 * Lays out and draws a toolpath picture: a top view and a front view side by side, each in a
 * framed panel with millimetre ticks and labels, plus a height colour bar and a bold title.
 * drawToolpathPicture fixes each panel's extent (widened to the bed in the top view when a bed is
 * given), picks one scale that fits both panels, places them, then paints each view's raster and
 * axes, the bed circle and the colour bar onto a white image. writeToolpathPicture encodes that
 * image as PNG. paintView thickens the rasters in place, so a set of views is drawn once.
 */
#include "preflight/picture/toolpath_picture.h"

#include <algorithm>
#include <cmath>

#include "preflight/picture/axis_ticks.h"
#include "preflight/picture/bitmap_font.h"
#include "preflight/picture/view_painting.h"

namespace visor::preflight {

namespace {

struct Extent {
  double min = 0.0;
  double max = 1.0;
  double span() const { return max - min; }
};

// The drawn range with a little air around it, never of zero width.
Extent paddedExtent(const ValueRange& range) {
  // With nothing drawn the extent falls back to 0 to 1 mm.
  if (!range.seen) return {};
  // Three percent of the range, at least 0.5 mm, so a single point still spans 1 mm; 0 to 100
  // becomes -3 to 103.
  const double pad = std::max((range.max - range.min) * 0.03, 0.5);
  return {range.min - pad, range.max + pad};
}

struct Panel {
  ViewRaster* raster;
  Extent u, v;
  const char* title;
  const char* vLabel;
  PanelPlace place;
};

// The nearest whole pixel: the same on every system.
int nearest(double value) { return static_cast<int>(std::floor(value + 0.5)); }

// A scale has room for a label every `spacing` pixels, and two at least.
double intervalsFor(int length, int spacing) { return std::max(2.0, static_cast<double>(length) / spacing); }

void drawFrame(RgbImage& image, int left, int top, int width, int height) {
  // The frame lies one pixel outside the panel's rectangle, so it never covers painted pixels.
  image.fill(left - 1, top - 1, width + 2, 1, ink);
  image.fill(left - 1, top + height, width + 2, 1, ink);
  image.fill(left - 1, top, 1, height, ink);
  image.fill(left + width, top, 1, height, ink);
}

void drawAxes(RgbImage& image, const Panel& panel) {
  const PanelPlace& place = panel.place;
  drawFrame(image, place.left, place.top, place.width, place.height);
  const int bottom = place.top + place.height;
  for (const Tick& tick : axisTicks(panel.u.min, panel.u.max, intervalsFor(place.width, 60))) {
    // place.width is floored from span times scale, so a tick can land a pixel past the panel; the
    // check below drops those beyond the frame.
    const int x = place.left + nearest((tick.value - panel.u.min) * place.scale);
    if (x < place.left || x > place.left + place.width) continue;
    image.fill(x, bottom + 1, 1, 5, ink);
    drawText(image, tick.label, x - textWidth(tick.label) / 2, bottom + 8, ink);
  }
  for (const Tick& tick : axisTicks(panel.v.min, panel.v.max, intervalsFor(place.height, 45))) {
    // The v axis grows upward, so ticks are measured up from the bottom edge.
    const int y = bottom - nearest((tick.value - panel.v.min) * place.scale);
    if (y < place.top || y > bottom) continue;
    image.fill(place.left - 6, y, 5, 1, ink);
    // Labels end 9 pixels left of the frame and sit 5 pixels up, about centred on their tick.
    drawText(image, tick.label, place.left - 9 - textWidth(tick.label), y - 5, ink);
  }
  const std::string_view uLabel = "X (mm)";
  drawText(image, uLabel, place.left + (place.width - textWidth(uLabel)) / 2, bottom + 26, ink);
  // The label reads upwards, its bottom placed so its middle meets the panel's vertical middle.
  drawTextUpwards(image, panel.vLabel, place.left - 46 - textHeight / 2,
                  place.top + (place.height + textWidth(panel.vLabel)) / 2, ink);
  drawText(image, panel.title, place.left + (place.width - textWidth(panel.title)) / 2, place.top - 10 - textHeight,
           ink);
  if (panel.raster->empty()) {
    const std::string_view nothing = "no extruding moves";
    drawText(image, nothing, place.left + (place.width - textWidth(nothing)) / 2,
             place.top + (place.height - textHeight) / 2, ink);
  }
}

// The bed's edge, a line of one pixel, within the panel.
void drawBed(RgbImage& image, const PanelPlace& place, double radiusMm) {
  constexpr Rgb bedColour{0.45, 0.45, 0.45};
  // The point (0, 0) in image pixels: u 0 lies -uMin times scale right of left, v 0 lies vMin
  // times scale below the bottom.
  const double centreX = place.left - place.uMin * place.scale;
  const double centreY = place.top + place.height + place.vMin * place.scale;
  const double radius = radiusMm * place.scale;
  for (int y = place.top; y < place.top + place.height; ++y) {
    for (int x = place.left; x < place.left + place.width; ++x) {
      const double dx = x + 0.5 - centreX, dy = y + 0.5 - centreY;
      // Distance of the pixel's centre from the circle; coverage falls from 1 on it to 0 a pixel
      // away, and only pixels inside the panel are touched.
      const double off = std::fabs(std::sqrt(dx * dx + dy * dy) - radius);
      if (off < 1.0) image.blend(x, y, bedColour, 1.0 - off);
    }
  }
}

// The colours from the lowest height to the highest, with their scale.
void drawColourBar(RgbImage& image, int left, int top, int height, const ColourScale& colours) {
  constexpr int width = 16;
  for (int y = 0; y < height; ++y) {
    // Top row samples the ramp near 1 (highest), bottom row near 0.
    image.fill(left, top + y, width, 1, rampColour(1.0 - (y + 0.5) / height));
  }
  drawFrame(image, left, top, width, height);
  const double span = colours.high - colours.low;
  for (const Tick& tick : axisTicks(colours.low, colours.high, intervalsFor(height, 45))) {
    // colourScaleOf keeps the span at 1 mm or more, so the division never meets zero.
    const int y = top + height - nearest((tick.value - colours.low) / span * height);
    image.fill(left + width + 1, y, 4, 1, ink);
    drawText(image, tick.label, left + width + 7, y - 5, ink);
  }
  const std::string_view label = "Z (mm)";
  drawText(image, label, left + (width - textWidth(label)) / 2, top - 10 - textHeight, ink);
}

}  // namespace

RgbImage drawToolpathPicture(ToolpathViews& views, const PictureLayout& layout) {
  // The margins leave room for tick labels, axis names, the colour bar and the title.
  constexpr int leftMargin = 72, gap = 84, rightMargin = 100, topMargin = 64, bottomMargin = 52;

  // The bed, when given, is drawn around the toolpath in the top view.
  const double bedRadius = layout.bedDiameter / 2.0;
  ValueRange topU = views.top().uRange(), topV = views.top().vRange();
  // Both axes take ±radius so the whole bed circle fits in the top view.
  if (bedRadius > 0.0) {
    for (ValueRange* range : {&topU, &topV}) {
      range->include(-bedRadius);
      range->include(bedRadius);
    }
  }
  Panel topView{&views.top(), paddedExtent(topU), paddedExtent(topV), "top view (X-Y)", "Y (mm)", {}};
  Panel frontView{&views.front(),
                  paddedExtent(views.front().uRange()),
                  paddedExtent(views.front().vRange()),
                  "front view (X-Z)",
                  "Z (mm)",
                  {}};

  // One scale for both panels and both axes, so that shapes and the two
  // views' X axes match; the pair is then centred, the colour bar beside it.
  const int panelWidth = (layout.width - leftMargin - gap - rightMargin) / 2;
  const int panelHeight = layout.height - topMargin - bottomMargin;
  // The smallest of four ratios keeps both views inside their panels at one pixels-per-mm. At 1200
  // by 600 each panel may be 472 by 484; a top view 100 by 100 mm and a front view 100 by 20 mm
  // give 4.72, 4.84, 4.72 and 24.2, so scale 4.72.
  const double scale = std::min({panelWidth / topView.u.span(), panelHeight / topView.v.span(),
                                 panelWidth / frontView.u.span(), panelHeight / frontView.v.span()});
  for (Panel* panel : {&topView, &frontView}) {
    PanelPlace& place = panel->place;
    // Panels shrink to their data and are centred down the height they may take.
    place.width = std::min(panelWidth, static_cast<int>(std::floor(panel->u.span() * scale)));
    place.height = std::min(panelHeight, static_cast<int>(std::floor(panel->v.span() * scale)));
    place.top = topMargin + (panelHeight - place.height) / 2;
    place.uMin = panel->u.min;
    place.vMin = panel->v.min;
    place.scale = scale;
  }
  const int usedWidth = topView.place.width + gap + frontView.place.width + rightMargin;
  // The width left over is split evenly; in the example 472 + 84 + 472 + 100 = 1128, so left = 72
  // + (1200 - 72 - 1128) / 2 = 72.
  topView.place.left = leftMargin + (layout.width - leftMargin - usedWidth) / 2;
  frontView.place.left = topView.place.left + topView.place.width + gap;

  RgbImage image(layout.width, layout.height, white);
  // One colour scale from all heights serves both panels and the bar.
  const ColourScale colours = colourScaleOf(views.heights().heights());
  for (Panel* panel : {&topView, &frontView}) {
    // The toolpath is painted first, so frames, ticks and labels lie over it; the bed goes over
    // both afterwards.
    paintView(*panel->raster, views.heights(), colours, panel->place, image);
    drawAxes(image, *panel);
  }
  if (bedRadius > 0.0) drawBed(image, topView.place, bedRadius);
  // The bar takes the full panel height allowed, whatever height the panels came out at.
  drawColourBar(image, frontView.place.left + frontView.place.width + 40, topMargin, panelHeight, colours);
  drawText(image, layout.title, 14, 12, ink, true);
  return image;
}

std::string writeToolpathPicture(ToolpathViews& views, const ByteSink& out, const PictureLayout& layout) {
  const RgbImage image = drawToolpathPicture(views, layout);
  // Passes on encodePng's message, empty when the PNG was made and taken.
  return encodePng({image.width, image.height, image.bytes.data()}, out);
}

}  // namespace visor::preflight
