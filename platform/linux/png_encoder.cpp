/*
 * Encodes an RGB picture as an 8-bit, non-interlaced PNG through libpng, handing each block of
 * output bytes to the caller's ByteSink. encodePng rejects an empty picture, then encodeRows
 * drives libpng row by row. libpng's write and error callbacks share one Encoding, which keeps the
 * text of the first failure for encodePng to return; an empty string means success.
 */
#include "platform/png_encoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace visor {

namespace {

// What libpng's callbacks leave for the caller; plain data, as libpng
// leaves its functions by longjmp.
struct Encoding {
  const ByteSink* sink;
  bool failed = false;
  char failure[128] = {};  // libpng's text may not outlive the longjmp

  void fail(const char* message) {
    // Only the first failure is kept: when the sink refuses, its message survives the "sink" error
    // that png_error passes through noteError and the message of the setjmp branch.
    if (failed) return;
    failed = true;
    std::strncpy(failure, message, sizeof failure - 1);
  }
};

void takeBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* encoding = static_cast<Encoding*>(png_get_io_ptr(png));
  if (!(*encoding->sink)(data, size)) {
    encoding->fail("the picture's bytes could not be written");
    png_error(png, "sink");
  }
}

void flushNothing(png_structp) {}

void noteError(png_structp png, png_const_charp message) {
  auto* encoding = static_cast<Encoding*>(png_get_error_ptr(png));
  encoding->fail(message);
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// No object with a destructor lives here: an error leaves by longjmp.
bool encodeRows(const RgbPixels& image, Encoding& encoding) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, noteError, ignoreWarning);
  if (png == nullptr) {
    encoding.fail("out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    encoding.fail("out of memory");
    return false;
  }
  // noteError's longjmp lands here, so the structures are freed and false is returned.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    encoding.fail("the PNG encoder failed");
    return false;
  }
  png_set_write_fn(png, &encoding, takeBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Three bytes per pixel and no padding between rows: a width of 10 gives 30 bytes per row.
  const auto stride = static_cast<std::size_t>(image.width) * 3;
  for (int row = 0; row < image.height; ++row) {
    png_write_row(png, image.data + static_cast<std::size_t>(row) * stride);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string encodePng(const RgbPixels& image, const ByteSink& sink) {
  if (image.width <= 0 || image.height <= 0 || image.data == nullptr) return "the picture is empty";
  Encoding encoding{&sink};
  return encodeRows(image, encoding) ? std::string() : std::string(encoding.failure);
}

}  // namespace visor
