/*
 * Lets tests look at an encoded picture as a PNG reader sees it. keepIn gives a PictureBytes
 * callback that appends each chunk of bytes to a string, and pngFacts decodes that string with
 * cairo. pngFacts then reports the image's size, how many pixels are not white and how many
 * distinct colours appear. The string given to keepIn must outlive the callback, which holds it by
 * reference.
 */
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "toolpath_picture.h"

namespace visor::preflight {

// What a PNG holds, as cairo's own reader sees it.
struct PngFacts {
  bool read = false;
  int width = 0;
  int height = 0;
  std::uint64_t inkedPixels = 0;  // not the white background
  std::size_t distinctColours = 0;
};

// Keeps the picture's bytes in `png`.
inline PictureBytes keepIn(std::string& png) {
  return [&png](const unsigned char* data, std::size_t size) {
    png.append(reinterpret_cast<const char*>(data), size);
    return true;
  };
}

inline PngFacts pngFacts(const std::string& png) {
  PngFacts facts;
  std::string_view unread = png;
  // cairo pulls the PNG through this reader in chunks, and the view advances past each one. A
  // request for more than is left fails the read, so a truncated PNG leaves read false.
  cairo_surface_t* image = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto& rest = *static_cast<std::string_view*>(closure);
        if (rest.size() < length) return CAIRO_STATUS_READ_ERROR;
        std::copy_n(rest.data(), length, data);
        rest.remove_prefix(length);
        return CAIRO_STATUS_SUCCESS;
      },
      &unread);
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    facts.read = true;
    facts.width = cairo_image_surface_get_width(image);
    facts.height = cairo_image_surface_get_height(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(image));
    std::set<std::uint32_t> colours;
    for (int row = 0; row < facts.height; ++row) {
      for (int column = 0; column < facts.width; ++column) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, data + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column) * 4,
                    sizeof pixel);
        // cairo image pixels are native-endian 32-bit words with alpha or padding in the top byte.
        // Masking that byte off compares colour alone, so white is 0x00ffffff whatever the format.
        pixel &= 0x00ffffffu;
        if (pixel != 0x00ffffffu) ++facts.inkedPixels;
        colours.insert(pixel);
      }
    }
    facts.distinctColours = colours.size();
  }
  cairo_surface_destroy(image);
  return facts;
}

}  // namespace visor::preflight
