#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace visor {

// Where encoded bytes go, in order. False when they cannot be taken, which
// ends the encoding.
using ByteSink = std::function<bool(const unsigned char* data, std::size_t size)>;

// An image of 8 bits a channel, three channels (red, green, blue) a pixel,
// rows from the top, without padding.
struct RgbPixels {
  int width = 0;
  int height = 0;
  const unsigned char* data = nullptr;
};

// Encodes `image` as an 8-bit RGB PNG with the system's own encoder and
// hands the bytes to `sink`. Returns why it failed (a sink that refused
// included), or an empty string.
std::string encodePng(const RgbPixels& image, const ByteSink& sink);

}  // namespace visor
