#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace visor::testing {

// A PNG decoded by libpng, whatever encoder wrote it: 8-bit RGB pixels,
// rows from the top. `read` is false for what is not a PNG of that kind.
struct PngPixels {
  bool read = false;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  // Channels 0 red, 1 green, 2 blue.
  unsigned char at(int x, int y, int channel) const {
    return rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3 +
               static_cast<std::size_t>(channel)];
  }
};

inline PngPixels decodePng(const unsigned char* data, std::size_t size) {
  PngPixels pixels;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, data, size) == 0) return pixels;
  image.format = PNG_FORMAT_RGB;
  pixels.width = static_cast<int>(image.width);
  pixels.height = static_cast<int>(image.height);
  pixels.rgb.resize(PNG_IMAGE_SIZE(image));
  pixels.read = png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return pixels;
}

inline PngPixels decodePngFile(const std::string& path) {
  std::vector<unsigned char> bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    unsigned char block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
  }
  return decodePng(bytes.data(), bytes.size());
}

}  // namespace visor::testing
