/*
 * Checks the bitmap font. Every printable ASCII character has a glyph with ink, and other
 * characters share the '?' glyph. Text is drawn inside the box that textWidth and textHeight give
 * it, both across and turned upwards, and the two drawings mirror each other pixel for pixel.
 */
#include "preflight/picture/bitmap_font.h"

#include <gtest/gtest.h>

#include <string>

namespace visor::preflight {
namespace {

// Counts set pixels over the glyph's full height and its own width; the blank space glyph gives 0.
int inkedPixels(const Glyph& glyph) {
  int count = 0;
  for (int y = 0; y < Glyph::rowCount; ++y) {
    for (int x = 0; x < glyph.width; ++x) count += glyph.inked(x, y);
  }
  return count;
}

TEST(BitmapFont, DrawsEveryPrintableCharacterAndAQuestionMarkForTheRest) {
  for (char c = '!'; c <= '~'; ++c) {
    SCOPED_TRACE(std::string(1, c));
    EXPECT_GT(inkedPixels(glyphOf(c)), 0);
    if (c != '?') {
      // Comparing addresses tells a glyph of its own from the shared fallback, since glyphOf hands
      // back the same object for every character it lacks.
      EXPECT_NE(&glyphOf(c), &glyphOf('?')) << "'?' stands for the characters the font lacks";
    }
  }
  EXPECT_EQ(inkedPixels(glyphOf(' ')), 0);
  for (const char c : {'\t', '\x7f', '\xe9'}) EXPECT_EQ(&glyphOf(c), &glyphOf('?'));
}

TEST(BitmapFont, DrawsTextInItsBoxEitherWay) {
  const std::string text = "Z (mm) 0.3";
  const int width = textWidth(text);
  EXPECT_EQ(textWidth(""), 0);
  EXPECT_EQ(textWidth("ab"), glyphOf('a').width + 1 + glyphOf('b').width);
  // With the flag, each glyph takes one column more: the gap grows from 1 to 2, and the last glyph
  // gets a trailing column.
  EXPECT_EQ(textWidth("ab", true), glyphOf('a').width + 2 + glyphOf('b').width + 1);

  RgbImage across(width + 20, textHeight + 20, white);
  drawText(across, text, 10, 10, ink);
  RgbImage upwards(textHeight + 20, width + 20, white);
  drawTextUpwards(upwards, text, 10, 10 + width, ink);
  int inked = 0;
  for (int y = 0; y < across.height; ++y) {
    for (int x = 0; x < across.width; ++x) {
      const bool inBox = x >= 10 && x < 10 + width && y >= 10 && y < 10 + textHeight;
      const bool isInk = across.at(x, y) != white;
      EXPECT_TRUE(inBox || !isInk) << x << ", " << y;
      inked += isInk;
      // Turned a quarter to the left: the text's top to the left, its
      // start at the bottom.
      EXPECT_EQ(isInk, upwards.at(y, across.width - 1 - x) != white) << x << ", " << y;
    }
  }
  EXPECT_GT(inked, 50);
}

}  // namespace
}  // namespace visor::preflight
