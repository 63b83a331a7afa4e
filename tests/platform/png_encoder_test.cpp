/*
 * Encodes a gradient with encodePng, which hands its output to a sink callback, and checks the PNG
 * signature and header fields in the collected bytes. Outside Windows the result is decoded again
 * and must give back the same RGB bytes. A sink that returns false makes encodePng stop with a
 * non-empty reason.
 */
#include "platform/png_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#ifndef _WIN32
#include "support/png_pixels.h"
#endif

namespace visor {
namespace {

// Every pixel a different colour, so that a channel or row out of place shows.
std::vector<unsigned char> gradient(int width, int height) {
  // Three bytes per pixel, row after row. At width 64 and height 32, red runs 0 to 252 in steps of
  // 4 and green runs 0 to 248 in steps of 8. Blue is 255 minus x minus y, so pixel (63, 31) has
  // blue 161.
  std::vector<unsigned char> rgb;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgb.push_back(static_cast<unsigned char>(x * 4));
      rgb.push_back(static_cast<unsigned char>(y * 8));
      rgb.push_back(static_cast<unsigned char>(255 - x - y));
    }
  }
  return rgb;
}

// Reads the four bytes from at onward as one big-endian number, the way PNG stores header fields.
std::uint32_t bigEndian(const std::vector<unsigned char>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

TEST(PngEncoder, WritesAnRgbPngOfTheImageToTheSink) {
  constexpr int width = 64, height = 32;
  const std::vector<unsigned char> rgb = gradient(width, height);
  std::vector<unsigned char> png;
  const std::string failure = encodePng({width, height, rgb.data()}, [&](const unsigned char* data, std::size_t size) {
    png.insert(png.end(), data, data + size);
    return true;
  });
  ASSERT_EQ(failure, "");
  // The signature, then the header chunk: width, height, 8 bits, RGB.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(std::vector<unsigned char>(png.begin(), png.begin() + 8),
            (std::vector<unsigned char>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
  // Width sits at offset 16: after the 8-byte signature, the 4-byte chunk length and the 4-byte
  // "IHDR". Height follows at 20, bit depth at 24, and colour type 2 (RGB) at 25. The 33 bytes
  // asserted above are 8 + 4 + 4 + 13 + 4.
  EXPECT_EQ(bigEndian(png, 16), std::uint32_t{width});
  EXPECT_EQ(bigEndian(png, 20), std::uint32_t{height});
  EXPECT_EQ(png[24], 8);
  EXPECT_EQ(png[25], 2);
#ifndef _WIN32
  const testing::PngPixels decoded = testing::decodePng(png.data(), png.size());
  ASSERT_TRUE(decoded.read);
  EXPECT_EQ(decoded.rgb, rgb);
#endif
}

TEST(PngEncoder, StopsWithAReasonWhenTheSinkRefuses) {
  const std::vector<unsigned char> rgb = gradient(16, 16);
  int calls = 0;
  const std::string failure = encodePng({16, 16, rgb.data()}, [&](const unsigned char*, std::size_t) {
    ++calls;
    return false;
  });
  EXPECT_NE(failure, "");
  // Exactly one call: the first refusal ends the encoding.
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace visor
