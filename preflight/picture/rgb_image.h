#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace visor::preflight {

// A colour, each channel from 0 to 1.
struct Rgb {
  double r, g, b;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb white{1.0, 1.0, 1.0};
inline constexpr Rgb ink{0.1, 0.1, 0.1};

// The picture: 8 bits a channel, three channels a pixel, rows from the top.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> bytes;

  RgbImage(int w, int h, const Rgb& background);

  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // `colour` over what is at (x, y), covering `coverage` of the pixel;
  // places outside the image are left alone.
  void blend(int x, int y, const Rgb& colour, double coverage = 1.0);
  void fill(int left, int top, int w, int h, const Rgb& colour);
  Rgb at(int x, int y) const;
};

}  // namespace visor::preflight
