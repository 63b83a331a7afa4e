/*
 * Checks what drawFrame and drawForm leave in the ScreenBuffer cells and how glyphForCell turns
 * those cells into frame glyphs. It also checks that a display redrawing only the rows
 * rowNeedsRedraw flags stays in step with glyphForCell. A final test checks ScreenBuffer's
 * wrapping and clipping of writes at the cursor. The frame spans columns 1 to 118 and rows top to
 * top + 12, and it is marked by the high byte of each cell's attribute.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "frontend/form.h"
#include "frontend/layout.h"
#include "platform/console/cell_glyph.h"
#include "support/memory_console.h"

namespace visor {
namespace {

// Top-row cells use 0x0407, with 0x0C07 and 0x1407 at the left and right corners. Bottom-row
// cells, corners included, use 0x0407. Side cells use 0x0807 on the left and 0x1007 on the right.
// A return of 0 means the cell is not part of the frame.
std::uint16_t frameAttribute(int column, int row, int top) {
  if (column < 1 || column > 118) return 0;
  if (row == top) return column == 1 ? 0x0C07 : column == 118 ? 0x1407 : 0x0407;
  if (row == top + 12) return 0x0407;
  if (column == 118) return 0x1007;
  if (column == 1) return 0x0807;
  return 0;  // not a frame cell
}

// Each frame cell must hold a space with its expected attribute, and every other cell must have no
// bits set in the high byte of its attribute.
void expectFrame(const MemoryConsole& console, int top) {
  int frameCells = 0;
  for (int row = 0; row < ScreenBuffer::height; ++row) {
    for (int column = 0; column < ScreenBuffer::width; ++column) {
      std::uint16_t expected = row >= top && row <= top + 12 ? frameAttribute(column, row, top) : 0;
      const Cell& cell = console.screen.at(column, row);
      if (expected != 0) {
        ++frameCells;
        EXPECT_EQ(cell.attribute, expected) << column << "," << row;
        EXPECT_EQ(cell.character, ' ');
      } else {
        EXPECT_EQ(cell.attribute & 0xFF00, 0) << column << "," << row;
      }
    }
  }
  // 118 top cells + 118 bottom cells + 11 cells on each of the two sides = 258.
  EXPECT_EQ(frameCells, 258);
}

TEST(Frame, PaintsTheFrameCellsAndLeavesTheLastAttribute) {
  // Only the row of the position sets the frame's top.
  for (std::int16_t column : {std::int16_t{2}, std::int16_t{50}}) {  // the position's column makes no difference
    MemoryConsole console;
    drawFrame(console, Coord{column, 9});
    expectFrame(console, 9);
    // The attribute left current and the cursor at {2, 10} show that the left side is painted last
    // and ends with the cell at column 1, row 10.
    EXPECT_EQ(console.screen.currentAttribute, 0x0807);
    EXPECT_EQ(console.screen.cursor, (Coord{2, 10}));  // just after the last cell painted
  }
}

// The bottom corners carry only the bottom line's 0x0407, while the left-side cell just above the
// corner keeps 0x0807.
TEST(Frame, CornersCarryNoLinePastThem) {
  MemoryConsole console;
  drawFrame(console, Coord{2, 9});
  EXPECT_EQ(console.screen.at(118, 21).attribute, 0x0407);
  EXPECT_EQ(console.screen.at(1, 21).attribute, 0x0407);
  EXPECT_EQ(console.screen.at(1, 20).attribute, 0x0807);
}

// Running the form twice after a clear must give the same screen, so drawForm relies on nothing an
// earlier draw left behind.
TEST(Form, DrawsItsItemsAndFrameAgainAfterAClear) {
  MemoryConsole console;
  for (int pass = 0; pass < 2; ++pass) {
    console.clearScreen();
    drawForm(console);
    expectFrame(console, 9);
    EXPECT_EQ(textAt(console.screen, 35, 4, 41), "Quillbrookworx - 3d magis dagoma printing");
    // Attribute 6 is checked at the first and last of the title's 41 columns, 35 and 75.
    EXPECT_EQ(console.screen.at(35, 4).attribute, 6);
    EXPECT_EQ(console.screen.at(75, 4).attribute, 6);
    EXPECT_EQ(textAt(console.screen, 4, 11, 23), "3d object:        visor");
    EXPECT_EQ(textAt(console.screen, 4, 12, 36), "Version:          1.0.8 - 10/03/2022");
    EXPECT_EQ(textAt(console.screen, 4, 13, 18), "Writing gcode:    ");
    EXPECT_EQ(textAt(console.screen, 4, 14, 19), "Progress:         |");
    // The form draws its "|" at column 22, and the progress bar starts at column 23.
    EXPECT_EQ(console.screen.at(22, 14).character, '|');  // the bar starts right after it
    EXPECT_EQ(console.screen.at(4, 11).attribute, 7);
    EXPECT_EQ(console.screen.currentAttribute, 7);
  }
}

// Corners, edges and sides of the frame map to their own glyphs, while the cell inside the frame
// at (60, 15) and the cell outside it at (0, 9) show as plain characters.
TEST(CellGlyph, FrameShowsAsOneRectangle) {
  MemoryConsole console;
  drawFrame(console, Coord{2, 9});
  struct Case {
    int column, row;
    Glyph glyph;
  } cases[] = {
      {1, 9, Glyph::UpperLeft},   {60, 9, Glyph::Horizontal}, {118, 9, Glyph::UpperRight}, {118, 15, Glyph::Vertical},
      {1, 15, Glyph::Vertical},   {1, 21, Glyph::LowerLeft},  {60, 21, Glyph::Horizontal}, {118, 21, Glyph::LowerRight},
      {60, 15, Glyph::Character}, {0, 9, Glyph::Character},
  };
  for (const Case& c : cases)
    EXPECT_EQ(glyphForCell(console.screen, c.column, c.row), c.glyph) << c.column << "," << c.row;
}

// A display that draws only the rows rowNeedsRedraw names, the way a
// terminal is kept up to date.
struct RowDisplay {
  // One glyph per cell, stored row by row at row * width + column.
  std::array<Glyph, ScreenBuffer::width * ScreenBuffer::height> shown{};

  // Only the rows rowNeedsRedraw reports are redrawn. Every dirty flag is then cleared, so the
  // next call sees only what was written since.
  void present(ScreenBuffer& screen) {
    for (int row = 0; row < ScreenBuffer::height; ++row) {
      if (!rowNeedsRedraw(screen, row)) continue;
      for (int column = 0; column < ScreenBuffer::width; ++column)
        shown[static_cast<std::size_t>(row * ScreenBuffer::width + column)] = glyphForCell(screen, column, row);
    }
    screen.dirtyRows.fill(false);
  }
};

// Writing the left-side cell at (1, 20) turns the bottom cell at (1, 21) into a corner, although
// row 21 is not written again. rowNeedsRedraw must therefore report row 21 as well for the final
// comparison to hold.
TEST(CellGlyph, ACornerCompletedFromTheRowAboveIsRedrawn) {
  // The frame paints its bottom row before the left side above it; a
  // display brought up to date in between must still end with the corner.
  MemoryConsole console;
  RowDisplay display;
  display.present(console.screen);
  console.setTextAttribute(attribute::grey | attribute::gridTop);
  writeAt(console, Coord{1, 21}, " ");
  display.present(console.screen);
  console.setTextAttribute(attribute::grey | attribute::gridLeft);
  writeAt(console, Coord{1, 20}, " ");
  display.present(console.screen);
  for (int row = 0; row < ScreenBuffer::height; ++row)
    for (int column = 0; column < ScreenBuffer::width; ++column)
      EXPECT_EQ(display.shown[static_cast<std::size_t>(row * ScreenBuffer::width + column)],
                glyphForCell(console.screen, column, row))
          << column << "," << row;
}

}  // namespace
}  // namespace visor

namespace visor {
namespace {

// Writes start at the cursor, wrap at the right edge, stop below the last
// row and leave the cursor after the last character written.
TEST(ScreenBuffer, WritesWrapAtTheEdgeAndStopBelowTheLastRow) {
  // Per the cases, the screen is 120 columns wide, so the cursor may stand at column 120 until the
  // next character wraps it.
  constexpr int last = ScreenBuffer::height - 1;
  struct Case {
    Coord start;
    std::string text;
    std::vector<std::pair<Coord, std::string>> rows;  // where the text lands
    Coord cursor;
  };
  const std::vector<Case> cases = {
      {{3, 2}, "abc", {{{3, 2}, "abc"}}, {6, 2}},
      {{118, 2}, "abcd", {{{118, 2}, "ab"}, {{0, 3}, "cd"}}, {2, 3}},
      {{117, 2}, "abc", {{{117, 2}, "abc"}}, {120, 2}},
      {{120, 2}, "ab", {{{0, 3}, "ab"}}, {2, 3}},
      {{119, last}, "xyz", {{{119, last}, "x"}}, {0, last + 1}},
      {{5, 5}, "", {}, {5, 5}},
  };
  for (const Case& c : cases) {
    MemoryConsole console;
    // Attribute 0x1E marks every cell a write touches. Counting those cells proves that nothing
    // outside the expected rows was written.
    console.setTextAttribute(0x1E);
    console.setCursorPosition(c.start);
    console.write(c.text.data(), static_cast<std::uint32_t>(c.text.size()));
    std::size_t landed = 0;
    for (const auto& [at, expected] : c.rows) {
      EXPECT_EQ(textAt(console.screen, at.column, at.row, static_cast<int>(expected.size())), expected)
          << c.text << " from " << c.start.column;
      EXPECT_EQ(console.screen.at(at.column, at.row).attribute, 0x1E);
      // Each row that receives text must be flagged for redraw.
      EXPECT_TRUE(console.screen.dirtyRows[static_cast<std::size_t>(at.row)]);
      landed += expected.size();
    }
    std::size_t changed = 0;
    for (const Cell& cell : console.screen.cells) changed += cell.attribute == 0x1E ? 1 : 0;
    EXPECT_EQ(changed, landed) << c.text << " from " << c.start.column;
    EXPECT_EQ(console.screen.cursor.column, c.cursor.column) << c.text;
    EXPECT_EQ(console.screen.cursor.row, c.cursor.row) << c.text;
  }
}

}  // namespace
}  // namespace visor
