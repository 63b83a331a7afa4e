/*
 * Draws the run's progress on the console: a row of "=" cells that grows from
 * layout::firstBarColumn, a percentage beside it, and an echo of the latest line. initProgressBar
 * must run before the first advanceProgress. closeProgressBar then puts the "|" in the cell after
 * the last "=".
 */
#include "frontend/progress.h"

#include <charconv>
#include <cstring>

#include "frontend/layout.h"
#include "generator/generator.h"

namespace visor {

namespace {

constexpr double percentPerStep = 1.26;
constexpr std::uint32_t echoWidth = 47;

Coord barCell(const ProgressBar& bar) { return Coord{static_cast<std::int16_t>(bar.nextColumn), layout::progressRow}; }

}  // namespace

void initProgressBar(ProgressBar& bar) {
  bar.nextColumn = layout::firstBarColumn;
  bar.percent = 0.0;
}

void advanceProgress(Console& console, ProgressBar& bar, std::uint64_t lineCount) {
  // expectedLineCount / 100 is integer division: 4116329 / 100 = 41163. At a percent of 1.26, the
  // next "=" therefore waits until lineCount is above 41163 * 1.26 = 51865.38.
  const double threshold = static_cast<double>(expectedLineCount / 100) * bar.percent;
  // percent starts at 0, so the first step fires on the first line counted above zero.
  if (!(static_cast<double>(lineCount) > threshold)) return;
  writeAt(console, barCell(bar), "=");
  ++bar.nextColumn;
  // Accumulated, never recomputed from the step count: after fifty steps the
  // sum is just below 63 and the display reads 62.
  bar.percent += percentPerStep;
  // Two spaces, then the whole percent, then " %"; a three-digit value fills 7 of the 8 bytes.
  char text[8] = "  ";
  auto end = std::to_chars(text + 2, text + sizeof text, static_cast<std::int32_t>(bar.percent)).ptr;
  std::memcpy(end, " %", 2);
  end += 2;
  writeAt(console, layout::percentAt, std::string_view(text, static_cast<std::size_t>(end - text)));
  console.showProgress(static_cast<std::int32_t>(bar.percent));
}

void echoLine(Console& console, char* buffer, std::uint32_t count) {
  console.setCursorPosition(layout::echoAt);
  // count is the number of bytes received and must be at least 1.
  buffer[count - 1] = ' ';
  console.write(buffer, echoWidth);
}

void closeProgressBar(Console& console, ProgressBar& bar) {
  writeAt(console, barCell(bar), "|");
  ++bar.nextColumn;
}

}  // namespace visor
