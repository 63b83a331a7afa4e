/*
 * Drives a ProgressBar across every program line from 1 to expectedLineCount and records each call
 * that moves nextColumn. It checks 80 such steps, the percentage drawn from column 106 of row 14,
 * and the full bar left by closeProgressBar. A separate test checks that echoLine always covers 47
 * cells of row 13 from column 22.
 */
#include "frontend/progress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "support/memory_console.h"

namespace visor {
namespace {

struct Step {
  std::uint64_t line;
  std::string percentage;  // the cells from column 106 on, as drawn by that step
};

TEST(Progress, StepsOverACompleteRun) {
  MemoryConsole console;
  ProgressBar bar;
  // nextColumn is set to 0 first, so the 23 that follows can only come from initProgressBar.
  bar.nextColumn = 0;
  initProgressBar(bar);
  EXPECT_EQ(bar.nextColumn, 23);
  std::vector<Step> steps;
  for (std::uint64_t line = 1; line <= expectedLineCount; ++line) {
    std::int32_t before = bar.nextColumn;
    advanceProgress(console, bar, line);
    // A step is any call that moves nextColumn. Only those calls count.
    if (bar.nextColumn != before) steps.push_back({line, textAt(console.screen, 106, 14, 8)});
  }
  // Eighty steps match the eighty "=" cells, columns 23 to 102, that the closed bar shows.
  ASSERT_EQ(steps.size(), 80u);
  // The steps come every 51865 or 51866 lines: 51866 - 1 = 51865, and 155597 - 103731 = 51866.
  std::uint64_t firstLines[] = {1, 51866, 103731, 155597, 207462, 259327};
  for (std::size_t k = 0; k < std::size(firstLines); ++k) EXPECT_EQ(steps[k].line, firstLines[k]);
  EXPECT_EQ(steps[79].line, 4097366u);

  struct Shown {
    std::size_t step;  // counted from 1
    const char* cells;
  } shown[] = {
      {1, "  1 %   "},  {2, "  2 %   "},  {3, "  3 %   "},
      {4, "  5 %   "},  {7, "  8 %   "},  {8, "  10 %  "},  // the first two-digit value covers the shorter one
      {50, "  62 %  "},                                     // fifty additions of 1.26 stay just below 63
      {51, "  64 %  "}, {80, "  100 % "},
  };
  for (const Shown& s : shown) EXPECT_EQ(steps[s.step - 1].percentage, s.cells) << s.step;

  closeProgressBar(console, bar);
  EXPECT_EQ(textAt(console.screen, 23, 14, 80), std::string(80, '='));
  EXPECT_EQ(console.screen.at(103, 14).character, '|');
  EXPECT_EQ(console.screen.at(22, 14).character, ' ');  // the form's own "|" is not ours
  EXPECT_EQ(textAt(console.screen, 104, 14, 10), "    100 % ");
}

TEST(Progress, EchoCoversFortySevenCells) {
  MemoryConsole console;
  char buffer[48];
  // The buffer is padded with spaces to 47 characters, but only the line's own length is passed to
  // echoLine.
  auto receive = [&](const char* line) {
    std::memset(buffer, ' ', 47);
    buffer[47] = '\0';
    std::memcpy(buffer, line, std::strlen(line));
    echoLine(console, buffer, static_cast<std::uint32_t>(std::strlen(line)));
  };
  receive("G1 F600 X-70.000 Y72.000 Z0.300\n");
  // The 31 characters are followed by 17 blank cells, and the 48th cell, column 69, lies past the
  // echo.
  EXPECT_EQ(textAt(console.screen, 22, 13, 48), "G1 F600 X-70.000 Y72.000 Z0.300" + std::string(17, ' '));
  receive("G90\n");
  EXPECT_EQ(textAt(console.screen, 22, 13, 47), "G90" + std::string(44, ' '));
  // The cursor stops at column 69 = 22 + 47 even though "G90\n" is only 4 bytes, so echoLine
  // writes all 47 cells of the buffer.
  EXPECT_EQ(console.screen.cursor, (Coord{69, 13}));
}

}  // namespace
}  // namespace visor
