/*
 * Holds an 8-bit RGB picture in one row-major byte vector, three bytes a pixel, and draws only
 * through blend, which mixes a colour into the stored pixel and rounds back to bytes; fill and the
 * constructor's background go through blend at full coverage.
 */
#include "preflight/picture/rgb_image.h"

namespace visor::preflight {

namespace {

// Clamps then rounds to nearest: 0.5 gives 128, 1.2 gives 255.
unsigned char level(double channel) { return static_cast<unsigned char>(std::clamp(channel, 0.0, 1.0) * 255.0 + 0.5); }

}  // namespace

RgbImage::RgbImage(int w, int h, const Rgb& background)
    : width(w), height(h), bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {
  fill(0, 0, w, h, background);
}

void RgbImage::blend(int x, int y, const Rgb& colour, double coverage) {
  // Points off the image are skipped, so callers may draw text or frames past the edge.
  if (!contains(x, y) || coverage <= 0.0) return;
  const Rgb before = at(x, y);
  // Full coverage takes the colour as is instead of mixing with the stored pixel.
  const Rgb after = coverage >= 1.0
                        ? colour
                        : Rgb{before.r + (colour.r - before.r) * coverage, before.g + (colour.g - before.g) * coverage,
                              before.b + (colour.b - before.b) * coverage};
  unsigned char* pixel =
      &bytes[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
  pixel[0] = level(after.r);
  pixel[1] = level(after.g);
  pixel[2] = level(after.b);
}

void RgbImage::fill(int left, int top, int w, int h, const Rgb& colour) {
  for (int y = std::max(top, 0); y < std::min(top + h, height); ++y) {
    for (int x = std::max(left, 0); x < std::min(left + w, width); ++x) blend(x, y, colour);
  }
}

// Reads without a bounds check; blend calls it only after contains.
Rgb RgbImage::at(int x, int y) const {
  const unsigned char* pixel =
      &bytes[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
  return {pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0};
}

}  // namespace visor::preflight
