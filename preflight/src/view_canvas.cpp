#include "view_canvas.h"

#include <algorithm>
#include <cmath>

namespace visor::preflight {

namespace {

// About a nozzle's width, so that walls and filled areas look as printed;
// never thinner than a pixel, so that nothing drawn vanishes.
constexpr double kLineWidthMm = 0.4;
// Points closer than this (pixels) to the line's last one add nothing
// cairo could show, only work for it.
constexpr double kMinStep = 0.5;
// Keeps the path cairo holds, and the memory it takes, bounded.
constexpr int kMaxPathVertices = 1 << 12;

bool within(double x0, double y0, double x1, double y1, double reach) {
  const double dx = x1 - x0, dy = y1 - y0;
  return dx * dx + dy * dy <= reach * reach;
}

}  // namespace

ViewCanvas::ViewCanvas(int pixelsPerSide, double firstPixelSize)
    : side_(pixelsPerSide), pixelSize_(firstPixelSize), lineWidth_(std::max(kLineWidthMm / firstPixelSize, 1.0)) {}

void ViewCanvas::addSegment(double u0, double v0, double u1, double v1, const Rgb& colour) {
  const double margin = lineWidth_ * pixelSize_ / 2.0;
  const double uMin = std::min(u0, u1) - margin, uMax = std::max(u0, u1) + margin;
  const double vMin = std::min(v0, v1) - margin, vMax = std::max(v0, v1) + margin;
  const double extent = side_ * pixelSize_;
  if (!image_ || uMin < left_ || uMax > left_ + extent || vMax > top_ || vMin < top_ - extent) {
    widen(uMin, vMin, uMax, vMax);
  }
  u_.include(u0);
  u_.include(u1);
  v_.include(v0);
  v_.include(v1);

  if (colour != pen_) {
    strokeLines();
    pen_ = colour;
  }
  const Pixel from = toPixels(u0, v0);
  if (lineOpen_ && within(from.x, from.y, lineEnd_.x, lineEnd_.y, lineWidth_ / 2.0)) {
    addVertex(from);
  } else {
    endLine();
    cairo_move_to(context_.get(), from.x, from.y);
    ++pathVertices_;
    lineOpen_ = true;
    lineHasLength_ = false;
    lastVertex_ = from;
  }
  const Pixel to = toPixels(u1, v1);
  addVertex(to);
  lineEnd_ = to;
  if (pathVertices_ >= kMaxPathVertices) strokeLines();
}

void ViewCanvas::addVertex(Pixel point) {
  if (within(point.x, point.y, lastVertex_.x, lastVertex_.y, kMinStep)) return;
  cairo_line_to(context_.get(), point.x, point.y);
  ++pathVertices_;
  lineHasLength_ = true;
  lastVertex_ = point;
}

void ViewCanvas::endLine() {
  if (!lineOpen_) return;
  // Ends the line where the moves did; a line of one point is stroked as
  // a segment of no length, which the round cap draws as a dot.
  if (!lineHasLength_ || lastVertex_.x != lineEnd_.x || lastVertex_.y != lineEnd_.y) {
    cairo_line_to(context_.get(), lineEnd_.x, lineEnd_.y);
    ++pathVertices_;
  }
  lineOpen_ = false;
}

void ViewCanvas::strokeLines() {
  endLine();
  if (pathVertices_ == 0) return;
  cairo_t* cr = context_.get();
  cairo_set_source_rgb(cr, pen_.r, pen_.g, pen_.b);
  cairo_set_line_width(cr, lineWidth_);
  cairo_stroke(cr);
  pathVertices_ = 0;
}

void ViewCanvas::widen(double uMin, double vMin, double uMax, double vMax) {
  strokeLines();
  const double margin = lineWidth_ * pixelSize_ / 2.0;
  if (u_.seen) {
    uMin = std::min(uMin, u_.min - margin);
    uMax = std::max(uMax, u_.max + margin);
    vMin = std::min(vMin, v_.min - margin);
    vMax = std::max(vMax, v_.max + margin);
  }
  // A quarter of the window is left spare, so that a drawing that grows
  // bit by bit seldom needs another widening.
  double size = pixelSize_;
  while (std::max(uMax - uMin, vMax - vMin) > side_ * size * 0.75) size *= 2.0;
  double left = (uMin + uMax - side_ * size) / 2.0;
  double top = (vMin + vMax + side_ * size) / 2.0;

  std::unique_ptr<cairo_surface_t, SurfaceDeleter> image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side_, side_));
  std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(image.get()));
  if (image_) {
    // A whole number of new pixels between the old corner and the new, so
    // that every new pixel takes in a whole block of old ones.
    left = left_ - std::round((left_ - left) / size) * size;
    top = top_ + std::round((top - top_) / size) * size;
    cairo_t* cr = context.get();
    cairo_scale(cr, pixelSize_ / size, pixelSize_ / size);
    cairo_set_source_surface(cr, image_.get(), (left_ - left) / pixelSize_, (top - top_) / pixelSize_);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_identity_matrix(cr);
  }
  // Whole pixels: where partly covered edges of neighbouring lines met,
  // the background would show through between layers drawn edge to edge.
  // The picture is smoothed when this image is scaled down into it.
  cairo_set_antialias(context.get(), CAIRO_ANTIALIAS_NONE);
  cairo_set_line_cap(context.get(), CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(context.get(), CAIRO_LINE_JOIN_ROUND);
  image_ = std::move(image);
  context_ = std::move(context);
  pixelSize_ = size;
  lineWidth_ = std::max(kLineWidthMm / size, 1.0);
  left_ = left;
  top_ = top;
}

void ViewCanvas::recolour(double keep, const Rgb& towards) {
  if (empty()) return;
  strokeLines();
  cairo_t* cr = context_.get();
  cairo_save(cr);
  // ATOP leaves each pixel's coverage as it is and blends only its colour.
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_set_source_rgba(cr, towards.r, towards.g, towards.b, 1.0 - keep);
  // Only the part drawn on, for speed.
  const double margin = lineWidth_ / 2.0 + 1.0;
  const Pixel low = toPixels(u_.min, v_.max);
  const Pixel high = toPixels(u_.max, v_.min);
  const double x = std::floor(low.x - margin), y = std::floor(low.y - margin);
  cairo_rectangle(cr, x, y, std::ceil(high.x + margin) - x, std::ceil(high.y + margin) - y);
  cairo_fill(cr);
  cairo_restore(cr);
}

void ViewCanvas::paintOnto(cairo_t* target, double x0, double y0, double scale) {
  if (empty()) return;
  strokeLines();
  cairo_save(target);
  cairo_translate(target, x0 + left_ * scale, y0 - top_ * scale);
  cairo_scale(target, pixelSize_ * scale, pixelSize_ * scale);
  cairo_set_source_surface(target, image_.get(), 0.0, 0.0);
  cairo_pattern_set_filter(cairo_get_source(target), CAIRO_FILTER_GOOD);
  cairo_paint(target);
  cairo_restore(target);
}

}  // namespace visor::preflight
