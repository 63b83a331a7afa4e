/*
 * Renders a toolpath picture: the top-view and front-view canvases of a ToolpathViews are
 * composited side by side at one shared pixels-per-mm scale, with framed millimetre axes, an
 * optional bed circle, a height colour bar and a title, onto a white RGB image. Panel extents and
 * the scale are settled first, then each canvas is painted and its axes drawn over it. The
 * finished surface is PNG-encoded through handOn, which forwards each chunk to the caller's
 * PictureBytes; a refused chunk or any cairo failure comes back as cairo's status text.
 */
#include "toolpath_picture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "height_colours.h"
#include "number_text.h"

namespace visor::preflight {

namespace {

// Defaults to 0..1, so an axis with nothing seen still has span 1 and the scale division stays
// finite.
struct Extent {
  double min = 0.0;
  double max = 1.0;
  double span() const { return max - min; }
};

// The drawn range with a little air around it, never of zero width.
Extent paddedExtent(const ValueRange& range) {
  if (!range.seen) return {};
  // Pads 3% of the span but at least 0.5 mm: 0..100 becomes -3..103, and a single value 5 becomes
  // 4.5..5.5.
  const double pad = std::max((range.max - range.min) * 0.03, 0.5);
  return {range.min - pad, range.max + pad};
}

// Rectangle of a panel's plot in picture pixels; `scale` is pixels per mm.
struct Panel {
  ViewCanvas* canvas;
  Extent u, v;
  const char* title;
  const char* vLabel;
  double left = 0.0, top = 0.0, width = 0.0, height = 0.0;
};

// A step of 1, 2 or 5 times a power of ten giving about `count` ticks.
double tickStep(double span, int count) {
  // Example: span 206 with count 5 gives raw 41.2, magnitude 10 and normal 4.12, so factor 5 and a
  // step of 50.
  const double raw = span / count;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double normal = raw / magnitude;
  const double factor = normal < 1.5 ? 1.0 : normal < 3.5 ? 2.0 : normal < 7.5 ? 5.0 : 10.0;
  return factor * magnitude;
}

std::string tickLabel(double value, double step) {
  std::string text;
  // Enough decimals to show the step: 0.2 gives 1 and 0.05 gives 2; the epsilon keeps 0.1 at 1
  // when log10 rounds just past an integer.
  const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  appendFixed(text, value, decimals);
  return text;
}

void showText(cairo_t* cr, const std::string& text, double x, double y, double alignX, double alignY) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // alignX and alignY place the ink box: 0 puts its left or top edge at the point, 0.5 centres it,
  // and 1 puts its right or bottom edge there.
  cairo_move_to(cr, x - extents.x_bearing - extents.width * alignX, y - extents.y_bearing - extents.height * alignY);
  cairo_show_text(cr, text.c_str());
}

void drawAxes(cairo_t* cr, const Panel& panel, double scale) {
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_set_line_width(cr, 1.0);
  // Half-pixel offsets put one-pixel lines on pixel centres so the frame stays sharp.
  cairo_rectangle(cr, panel.left - 0.5, panel.top - 0.5, panel.width + 1.0, panel.height + 1.0);
  cairo_stroke(cr);

  cairo_set_font_size(cr, 11.0);
  const double bottom = panel.top + panel.height;
  // About one tick per 80 px across and 60 px down, never fewer than two.
  const double uStep = tickStep(panel.u.span(), std::max(2, static_cast<int>(panel.width / 80)));
  // Starts at the first multiple of the step at or above the extent's minimum.
  for (double u = std::ceil(panel.u.min / uStep) * uStep; u <= panel.u.max; u += uStep) {
    // Uses the same u-to-pixel mapping that paintOnto is given in writeToolpathPicture, so ticks
    // line up with the drawing.
    const double x = std::round(panel.left + (u - panel.u.min) * scale) + 0.5;
    cairo_move_to(cr, x, bottom + 0.5);
    cairo_line_to(cr, x, bottom + 5.5);
    cairo_stroke(cr);
    showText(cr, tickLabel(u, uStep), x, bottom + 8.0, 0.5, 0.0);
  }
  const double vStep = tickStep(panel.v.span(), std::max(2, static_cast<int>(panel.height / 60)));
  for (double v = std::ceil(panel.v.min / vStep) * vStep; v <= panel.v.max; v += vStep) {
    const double y = std::round(bottom - (v - panel.v.min) * scale) + 0.5;
    cairo_move_to(cr, panel.left - 5.5, y);
    cairo_line_to(cr, panel.left - 0.5, y);
    cairo_stroke(cr);
    showText(cr, tickLabel(v, vStep), panel.left - 8.0, y, 1.0, 0.5);
  }

  cairo_set_font_size(cr, 12.0);
  showText(cr, "X (mm)", panel.left + panel.width / 2.0, bottom + 26.0, 0.5, 0.0);
  cairo_save(cr);
  cairo_translate(cr, panel.left - 46.0, panel.top + panel.height / 2.0);
  cairo_rotate(cr, -std::numbers::pi / 2.0);
  showText(cr, panel.vLabel, 0.0, 0.0, 0.5, 0.5);
  cairo_restore(cr);
  cairo_set_font_size(cr, 13.0);
  showText(cr, panel.title, panel.left + panel.width / 2.0, panel.top - 10.0, 0.5, 1.0);
  if (panel.canvas->empty()) {
    showText(cr, "no extruding moves", panel.left + panel.width / 2.0, panel.top + panel.height / 2.0, 0.5, 0.5);
  }
}

// The colours the views use from the lowest height to the highest: a part
// of the ramp, as its ends were fixed before the heights were all known.
void drawColourBar(cairo_t* cr, double left, double top, double height, Extent heights, const HeightScale& scale) {
  constexpr double kWidth = 16.0;
  // The gradient runs from the bar's bottom (offset 0) to its top (offset 1).
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, top + height, 0.0, top);
  for (const auto& [offset, z] : {std::pair{0.0, heights.min}, std::pair{1.0, heights.max}}) {
    const Rgb colour = rampColour(scale.position(z));
    cairo_pattern_add_color_stop_rgb(gradient, offset, colour.r, colour.g, colour.b);
  }
  cairo_rectangle(cr, left, top, kWidth, height);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);

  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_set_line_width(cr, 1.0);
  cairo_rectangle(cr, left - 0.5, top - 0.5, kWidth + 1.0, height + 1.0);
  cairo_stroke(cr);
  cairo_set_font_size(cr, 11.0);
  const double step = tickStep(heights.span(), std::max(2, static_cast<int>(height / 60)));
  // The tolerance keeps the tick at the top height once repeated additions of the step have
  // drifted just past it.
  for (double z = std::ceil(heights.min / step) * step; z <= heights.max + step * 1e-9; z += step) {
    // The caller widens a flat height range to ±0.5 mm, so span is never zero here.
    const double y = std::round(top + height - (z - heights.min) / heights.span() * height) + 0.5;
    cairo_move_to(cr, left + kWidth, y);
    cairo_line_to(cr, left + kWidth + 4.0, y);
    cairo_stroke(cr);
    showText(cr, tickLabel(z, step), left + kWidth + 7.0, y, 0.0, 0.5);
  }
  cairo_set_font_size(cr, 12.0);
  showText(cr, "Z (mm)", left + kWidth / 2.0, top - 10.0, 0.5, 1.0);
}

// Cairo's PNG write callback; the closure is the caller's PictureBytes, and its false becomes a
// write error that stops the encoding.
cairo_status_t handOn(void* out, const unsigned char* data, unsigned int length) {
  return (*static_cast<const PictureBytes*>(out))(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

std::string writeToolpathPicture(ToolpathViews& views, const PictureBytes& out, const PictureLayout& layout) {
  const double width = layout.width;
  const double height = layout.height;
  // Margins in pixels: the left one and the gap hold each panel's rotated V label and tick labels,
  // the right one holds the colour bar.
  constexpr double kLeft = 72.0, kGap = 84.0, kRight = 100.0, kTop = 64.0, kBottom = 52.0;

  // The bed, when given, is drawn around the toolpath in the top view.
  const double bedRadius = layout.bedDiameter / 2.0;
  ValueRange topU = views.top().uRange(), topV = views.top().vRange();
  // Widening both top-view ranges to ±radius keeps the whole bed circle inside the panel.
  if (bedRadius > 0.0) {
    for (ValueRange* range : {&topU, &topV}) {
      range->include(-bedRadius);
      range->include(bedRadius);
    }
  }
  Panel topView{&views.top(), paddedExtent(topU), paddedExtent(topV), "top view (X-Y)", "Y (mm)"};
  Panel frontView{&views.front(), paddedExtent(views.front().uRange()), paddedExtent(views.front().vRange()),
                  "front view (X-Z)", "Z (mm)"};
  const ValueRange& drawnHeights = views.heights().heights();
  const Extent heights = drawnHeights.seen ? Extent{drawnHeights.min, drawnHeights.max} : Extent{};
  // A single height such as 0.2 gives a bar from -0.3 to 0.7; no heights give 0..1.
  const Extent colourHeights = heights.span() > 0.0 ? heights : Extent{heights.min - 0.5, heights.min + 0.5};

  // One scale for both panels and both axes, so that shapes and the two
  // views' X axes match; the pair is then centred, the colour bar beside it.
  const double panelWidth = (width - kLeft - kGap - kRight) / 2.0;
  const double panelHeight = height - kTop - kBottom;
  // At the default 1200×600, each panel may be 472 px wide and 484 px high; a top view 220 mm wide
  // alone would limit the scale to about 2.15 px/mm.
  const double scale = std::min({panelWidth / topView.u.span(), panelHeight / topView.v.span(),
                                 panelWidth / frontView.u.span(), panelHeight / frontView.v.span()});
  for (Panel* panel : {&topView, &frontView}) {
    // Panels are floored to whole pixels and centred vertically within the available height.
    panel->width = std::floor(panel->u.span() * scale);
    panel->height = std::floor(panel->v.span() * scale);
    panel->top = std::round(kTop + (panelHeight - panel->height) / 2.0);
  }
  const double usedWidth = topView.width + kGap + frontView.width + kRight;
  // usedWidth counts the gap and the right margin, so the leftover width is split evenly to centre
  // the pair.
  topView.left = std::round(kLeft + (width - kLeft - usedWidth) / 2.0);
  frontView.left = topView.left + topView.width + kGap;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width, layout.height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const Panel* panel : {&topView, &frontView}) {
    // Maps u = u.min to the panel's left edge and v = v.min to its bottom edge, with v growing
    // upward.
    panel->canvas->paintOnto(cr, panel->left - panel->u.min * scale, panel->top + panel->height + panel->v.min * scale,
                             scale);
    drawAxes(cr, *panel, scale);
  }
  if (bedRadius > 0.0) {
    cairo_save(cr);
    cairo_rectangle(cr, topView.left, topView.top, topView.width, topView.height);
    // Clipping keeps the parts of the bed circle that fall outside the padded extent off the axes
    // and labels.
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
    cairo_set_line_width(cr, 1.0);
    // The bed's centre (0, 0) mapped the same way as paintOnto maps the canvas.
    const double centreX = topView.left - topView.u.min * scale;
    const double centreY = topView.top + topView.height + topView.v.min * scale;
    cairo_arc(cr, centreX, centreY, bedRadius * scale, 0.0, 2.0 * std::numbers::pi);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  // Sits 40 px right of the front panel and spans the full available height, not the panel's own.
  drawColourBar(cr, frontView.left + frontView.width + 40.0, kTop, panelHeight, colourHeights, views.heights());
  cairo_set_font_size(cr, 14.0);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  showText(cr, layout.title, 14.0, 12.0, 0.0, 0.0);
  // Only the drawing context goes here; the surface must live until it has been encoded and is
  // destroyed below.
  cairo_destroy(cr);

  std::string error;
  // The closure is a void*; handOn only casts it back to const PictureBytes.
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, handOn, const_cast<PictureBytes*>(&out));
  if (status != CAIRO_STATUS_SUCCESS) error = cairo_status_to_string(status);
  cairo_surface_destroy(surface);
  return error;
}

}  // namespace visor::preflight
