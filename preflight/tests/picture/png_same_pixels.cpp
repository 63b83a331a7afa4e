// png_same_pixels A.png B.png: exit 0 when both files decode to the same
// size and the same pixels, whatever encoder wrote them; 1, with the
// first difference on standard error, when they do not; 2 when one does
// not decode.

#include <cstdio>

#include "support/png_pixels.h"

using visor::testing::PngPixels;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: png_same_pixels A.png B.png\n");
    return 2;
  }
  const PngPixels a = visor::testing::decodePngFile(argv[1]);
  const PngPixels b = visor::testing::decodePngFile(argv[2]);
  if (!a.read || !b.read) {
    std::fprintf(stderr, "%s does not decode as an 8-bit RGB PNG\n", a.read ? argv[2] : argv[1]);
    return 2;
  }
  if (a.width != b.width || a.height != b.height) {
    std::fprintf(stderr, "%d x %d against %d x %d pixels\n", a.width, a.height, b.width, b.height);
    return 1;
  }
  std::size_t differ = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      bool same = true;
      for (int channel = 0; channel < 3; ++channel) same = same && a.at(x, y, channel) == b.at(x, y, channel);
      if (same) continue;
      if (differ++ == 0) {
        std::fprintf(stderr, "first difference at (%d, %d): %d %d %d against %d %d %d\n", x, y, a.at(x, y, 0),
                     a.at(x, y, 1), a.at(x, y, 2), b.at(x, y, 0), b.at(x, y, 1), b.at(x, y, 2));
      }
    }
  }
  if (differ != 0) std::fprintf(stderr, "%zu pixels differ\n", differ);
  return differ == 0 ? 0 : 1;
}
