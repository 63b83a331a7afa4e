/*
 * Builds the picture's glyph table at compile time from a text sheet and draws strings with it
 * pixel by pixel. readSheet reads the sheet as blocks: a "chars " line naming characters, then
 * Glyph::rowCount rows that hold those glyphs side by side, one space apart, '#' for ink and '.'
 * for none. Any break of these rules throws, which in a constant expression stops the build.
 * glyphOf falls back to '?', and eachInkedPixel walks glyphs left to right, so drawText and
 * drawTextUpwards differ only in how they map (across, down) into the image, while textWidth uses
 * the same advance.
 */
#include "preflight/picture/bitmap_font.h"

#include <algorithm>
#include <stdexcept>

#include "preflight/picture/bitmap_font_sheet.h"

namespace visor::preflight {

namespace {

constexpr char firstPrintable = ' ';
constexpr char lastPrintable = '~';
// From ' ' (32) to '~' (126): 95 slots, the space in slot 0.
constexpr std::size_t glyphCount = lastPrintable - firstPrintable + 1;
// The space has no rows in the sheet, so its width is set here to keep it advancing the line.
constexpr int spaceWidth = 3;

using Glyphs = std::array<Glyph, glyphCount>;

constexpr std::size_t slotOf(char c) { return static_cast<std::size_t>(c - firstPrintable); }

// Reads the sheet; a sheet that breaks its own rules stops the build here.
constexpr Glyphs readSheet(std::string_view sheet) {
  Glyphs glyphs{};
  glyphs[slotOf(' ')].width = spaceWidth;
  std::string_view blockChars;
  // rowCount here means no block is open: a row before any "chars" line throws, and a new "chars"
  // line is only taken once the last block has all its rows.
  int row = Glyph::rowCount;
  while (!sheet.empty()) {
    const std::size_t end = sheet.find('\n');
    const std::string_view line = sheet.substr(0, end);
    // On a last line with no '\n', find gives npos and the whole rest is dropped, which ends the
    // loop.
    sheet.remove_prefix(end == std::string_view::npos ? sheet.size() : end + 1);
    if (line.empty()) continue;
    if (line.starts_with("chars ")) {
      if (row != Glyph::rowCount) throw std::logic_error("a block of the font has too few rows");
      // The characters after "chars ", in order, name the block's glyphs from left to right,
      // written without separators.
      blockChars = line.substr(6);
      row = 0;
      continue;
    }
    if (row == Glyph::rowCount) throw std::logic_error("a row of the font outside a block");
    std::string_view rest = line;
    for (const char c : blockChars) {
      // The space is refused as well, since its width is already set and it would then count as
      // drawn twice.
      if (c <= firstPrintable || c > lastPrintable) throw std::logic_error("the font names a character it cannot hold");
      Glyph& glyph = glyphs[slotOf(c)];
      // A glyph runs to the next space, or to the line's end for the last one; min turns npos into
      // the rest's size.
      const std::size_t width = std::min(rest.find(' '), rest.size());
      // Wider than 7 would not fit bits 6 down to 0 of a row byte.
      if (width == 0 || width > 7) throw std::logic_error("a glyph of the font is too wide or empty");
      if (row == 0) {
        // Row 0 fixes the width and later rows must match it, so every glyph is a full rectangle.
        if (glyph.width != 0) throw std::logic_error("a character of the font is drawn twice");
        glyph.width = static_cast<int>(width);
      } else if (glyph.width != static_cast<int>(width)) {
        throw std::logic_error("a glyph's rows of the font differ in width");
      }
      for (std::size_t x = 0; x < width; ++x) {
        if (rest[x] == '#') {
          // Column x sets bit 6 - x: x 0 gives 0x40, x 6 gives 0x01, as Glyph::inked reads them.
          glyph.rows[static_cast<std::size_t>(row)] |= static_cast<std::uint8_t>(1u << (6 - x));
        } else if (rest[x] != '.') {
          throw std::logic_error("a row of the font holds more than '#' and '.'");
        }
      }
      // Skips the glyph and its separating space; min keeps the last glyph from stepping past the
      // end.
      rest.remove_prefix(std::min(width + 1, rest.size()));
    }
    if (!rest.empty()) throw std::logic_error("a row of the font has more glyphs than its block names");
    ++row;
  }
  if (row != Glyph::rowCount) throw std::logic_error("the font's last block has too few rows");
  // Every slot must be filled, so each printable character, '?' among them, has a glyph.
  for (const Glyph& glyph : glyphs) {
    if (glyph.width == 0) throw std::logic_error("the font lacks a printable character");
  }
  return glyphs;
}

// Being constexpr forces readSheet to run while building, turning its throws into build errors.
constexpr Glyphs glyphs = readSheet(bitmapFontSheet);

}  // namespace

// Characters outside 32 to 126 draw as '?', including bytes that read as negative where char is
// signed.
const Glyph& glyphOf(char c) { return glyphs[slotOf(c >= firstPrintable && c <= lastPrintable ? c : '?')]; }

namespace {

// Calls ink(across, down) for every inked pixel of `text`, across the line
// from its start and down from the top of its box.
template <typename Ink>
void eachInkedPixel(std::string_view text, bool bold, Ink ink) {
  const int thickness = bold ? 2 : 1;
  int start = 0;
  for (const char c : text) {
    const Glyph& glyph = glyphOf(c);
    for (int y = 0; y < Glyph::rowCount; ++y) {
      for (int x = 0; x < glyph.width; ++x) {
        if (!glyph.inked(x, y)) continue;
        // y + 1 leaves the blank top row of textHeight; bold inks each pixel again one column to
        // its right.
        for (int extra = 0; extra < thickness; ++extra) ink(start + x + extra, y + 1);
      }
    }
    // Advance by the width plus a gap column, two columns for bold since its strokes take one.
    start += glyph.width + thickness;
  }
}

}  // namespace

void drawText(RgbImage& image, std::string_view text, int x, int y, const Rgb& colour, bool bold) {
  eachInkedPixel(text, bold, [&](int across, int down) { image.blend(x + across, y + down, colour); });
}

void drawTextUpwards(RgbImage& image, std::string_view text, int x, int y, const Rgb& colour) {
  // Across the text becomes up from y - 1 and down the text becomes right from x, so the box's
  // bottom left sits at (x, y).
  eachInkedPixel(text, false, [&](int across, int down) { image.blend(x + down, y - 1 - across, colour); });
}

int textWidth(std::string_view text, bool bold) {
  const int thickness = bold ? 2 : 1;
  int width = 0;
  for (const char c : text) width += glyphOf(c).width + thickness;
  // Drops the gap after the last glyph: "AB" with widths 5 and 5 gives 6 + 6 - 1 = 11; empty text
  // gives 0.
  return width > 0 ? width - 1 : 0;
}

}  // namespace visor::preflight
