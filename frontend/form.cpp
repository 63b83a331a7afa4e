/*
 * Draws the fixed part of the form: the banner in dark yellow, the frame, then the labels in grey.
 * The frame is made of blank cells whose attributes carry grid lines. Painter paints them one cell
 * at a time and calls setTextAttribute only when the attribute changes.
 */
#include "frontend/form.h"

#include "frontend/layout.h"

namespace visor {

namespace {

constexpr std::int16_t leftColumn = layout::frameLeftColumn;
constexpr std::int16_t rightColumn = layout::frameRightColumn;
constexpr std::int16_t height = layout::frameRows;

constexpr std::uint16_t grey = attribute::grey;
constexpr std::uint16_t topLeft = attribute::gridTop | attribute::gridLeft | grey;
constexpr std::uint16_t top = attribute::gridTop | grey;
constexpr std::uint16_t topRight = attribute::gridTop | attribute::gridRight | grey;
constexpr std::uint16_t right = attribute::gridRight | grey;
constexpr std::uint16_t left = attribute::gridLeft | grey;

struct Painter {
  Console& console;
  std::uint16_t attribute = 0;
  // False until the first paint, so the first cell always sets its attribute.
  bool attributeSet = false;

  void paint(std::int16_t column, std::int16_t row, std::uint16_t value) {
    console.setCursorPosition(Coord{column, row});
    if (!attributeSet || value != attribute) {
      console.setTextAttribute(value);
      attribute = value;
      attributeSet = true;
    }
    // A single space: the cell shows only its attribute's grid lines.
    console.write(" ", 1);
  }
};

}  // namespace

void drawFrame(Console& console, Coord position) {
  const std::int16_t topRow = position.row;
  // With the layout's values, 9 + 13 - 1 gives row 21.
  const auto bottomRow = static_cast<std::int16_t>(topRow + height - 1);
  Painter painter{console};
  painter.paint(leftColumn, topRow, topLeft);
  // Painted clockwise: the top row left to right, the right side down, the bottom row right to
  // left, then the left side up.
  for (std::int16_t column = leftColumn + 1; column < rightColumn; ++column) painter.paint(column, topRow, top);
  painter.paint(rightColumn, topRow, topRight);
  for (auto row = static_cast<std::int16_t>(topRow + 1); row < bottomRow; ++row) painter.paint(rightColumn, row, right);
  // The bottom row starts at the right column itself and uses the top-line attribute for every
  // cell, corners included.
  for (std::int16_t column = rightColumn; column >= leftColumn; --column) painter.paint(column, bottomRow, top);
  for (auto row = static_cast<std::int16_t>(bottomRow - 1); row > topRow; --row) painter.paint(leftColumn, row, left);
}

void drawForm(Console& console) {
  console.setTextAttribute(attribute::darkYellow);
  writeAt(console, layout::bannerAt, layout::banner);
  drawFrame(console, layout::frameAt);
  // Set again after the frame, which leaves a grid-line attribute in effect.
  console.setTextAttribute(attribute::grey);
  writeAt(console, layout::objectLabelAt, layout::objectLabel);
  writeAt(console, layout::versionLabelAt, layout::versionLabel);
  writeAt(console, layout::writingLabelAt, layout::writingLabel);
  writeAt(console, layout::progressLabelAt, layout::progressLabel);
}

}  // namespace visor
