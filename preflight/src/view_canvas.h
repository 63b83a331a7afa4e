#pragma once

#include <cairo.h>

#include <memory>

#include "findings.h"
#include "height_colours.h"

namespace visor::preflight {

// One view of the toolpath, stroked by cairo onto a square image of fixed
// size while the moves stream in. The image covers a window of the plane
// (u, v); when a move falls outside it, the drawing so far is scaled down
// into a wider window, so memory stays the same however many moves come.
class ViewCanvas {
 public:
  // Pixel sizes (mm) stay powers of two times the first, so that widening
  // merges whole blocks of pixels.
  explicit ViewCanvas(int pixelsPerSide = 1280, double firstPixelSize = 1.0 / 128.0);

  // Moves of one colour that start within half a line's width of where the
  // last one ended are stroked as one line, so that a wall printed as a
  // string of dots draws as the wall it is.
  void addSegment(double u0, double v0, double u1, double v1, const Rgb& colour);

  // Blends every colour drawn so far with `towards`, keeping `keep` of it.
  void recolour(double keep, const Rgb& towards);

  bool empty() const { return !u_.seen; }
  const ValueRange& uRange() const { return u_; }  // over everything drawn
  const ValueRange& vRange() const { return v_; }

  // Paints the drawing onto `target`, the point (u, v) at (x0 + u * scale,
  // y0 - v * scale) of its user space.
  void paintOnto(cairo_t* target, double x0, double y0, double scale);

 private:
  struct Pixel {
    double x, y;
  };
  struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  };
  struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
  };

  Pixel toPixels(double u, double v) const { return {(u - left_) / pixelSize_, (top_ - v) / pixelSize_}; }
  void widen(double uMin, double vMin, double uMax, double vMax);
  void addVertex(Pixel point);
  void endLine();
  void strokeLines();

  int side_;
  double pixelSize_;   // mm per pixel
  double lineWidth_;   // pixels
  double left_ = 0.0;  // u at the image's left edge
  double top_ = 0.0;   // v at its top edge
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> image_;
  std::unique_ptr<cairo_t, ContextDeleter> context_;
  ValueRange u_, v_;

  // The lines not yet stroked: cairo's current path, all in `pen_`.
  Rgb pen_{};
  int pathVertices_ = 0;
  bool lineOpen_ = false;
  bool lineHasLength_ = false;
  Pixel lineEnd_{};     // where the last move ended
  Pixel lastVertex_{};  // the line's last point given to cairo
};

}  // namespace visor::preflight
