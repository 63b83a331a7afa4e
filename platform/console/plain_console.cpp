/*
 * Prints form lines and progress to standard output, closing an open redrawn progress line with a
 * newline before any other line.
 */
#include "platform/console/plain_console.h"

#include <cstdio>

namespace visor {

void PlainConsole::endProgressLine() {
  if (!progressLineOpen_) return;
  progressLineOpen_ = false;
  std::fputc('\n', stdout);
}

void PlainConsole::showLine(std::string_view text, LineUse) {
  endProgressLine();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void PlainConsole::showProgress(int percent) {
  if (progress_ == Progress::Redrawn) {
    std::printf("\rProgress: %3d %%", percent);
    progressLineOpen_ = true;
  } else if (percent / 10 > progressShown_ / 10) {
    std::printf("Progress: %d %%\n", percent);
  } else {
    return;
  }
  progressShown_ = percent;
  std::fflush(stdout);
}

void PlainConsole::restore() {
  endProgressLine();
  std::fflush(stdout);
}

}  // namespace visor
