#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "preflight/picture/rgb_image.h"

namespace visor::preflight {

// The picture's own font: printable ASCII, drawn in bitmap_font_sheet.h,
// so that every system draws the same pixels.
struct Glyph {
  static constexpr int rowCount = 11;

  int width = 0;
  // Bit 6 - x of row y is the ink at column x (widths are at most 7).
  std::array<std::uint8_t, rowCount> rows{};

  bool inked(int x, int y) const { return ((rows[static_cast<std::size_t>(y)] >> (6 - x)) & 1) != 0; }
};

// A text line's height in pixels: a blank row above the glyphs' rows.
inline constexpr int textHeight = Glyph::rowCount + 1;

// The glyph of `c`: '?' for a character the font lacks.
const Glyph& glyphOf(char c);

// The width of `text` in pixels, a column apart between glyphs; bold
// glyphs are a column wider.
int textWidth(std::string_view text, bool bold = false);

// Draws `text` with the top left corner of its box (textWidth by
// textHeight) at (x, y); bold doubles every stroke to its right.
void drawText(RgbImage& image, std::string_view text, int x, int y, const Rgb& colour, bool bold = false);

// Draws `text` turned a quarter to the left, reading upwards, with the
// bottom left corner of its box (textHeight by textWidth) at (x, y).
void drawTextUpwards(RgbImage& image, std::string_view text, int x, int y, const Rgb& colour);

}  // namespace visor::preflight
