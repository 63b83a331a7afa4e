#include "platform/console/plain_console.h"

#include <cstdio>

namespace visor {

void PlainConsole::showLine(std::string_view text, LineUse) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace visor
