#pragma once

#include <cstdint>

#include "platform/console.h"

namespace visor {

struct ProgressBar {
  std::int32_t nextColumn = 23;
  double percent = 0.0;
};

void initProgressBar(ProgressBar& bar);
// Draws the next "=" and the percentage once `lineCount` passes the next
// step; at most one step per line.
void advanceProgress(Console& console, ProgressBar& bar, std::uint64_t lineCount);
// Shows the line just received on the echo row: the buffer's last received
// byte (the line's "\n") becomes a space and all 47 cells are written.
void echoLine(Console& console, char* buffer, std::uint32_t count);
void closeProgressBar(Console& console, ProgressBar& bar);

}  // namespace visor
