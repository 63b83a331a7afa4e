/*
 * Serves console input from standard input and prints lines with stdio. fetchKey polls ByteKeys
 * for one key and queues it in KeyQueue, and pendingInputCount and readInput take records from
 * there.
 */
#include "platform/plain_console.h"

#include <fcntl.h>

#include <cstdio>

#include "platform/posix_signals.h"

namespace visor {

// F_GETFD fails only on a descriptor that is not open, so this checks that standard output exists.
bool PlainConsole::outputAvailable() { return fcntl(1, F_GETFD) != -1; }

bool PlainConsole::fetchKey(int timeoutMs) {
  std::uint16_t code = 0;
  if (bytes_.poll(code, timeoutMs) != ByteKeys::Poll::Key) return false;
  keys_.pushKey(code);
  return true;
}

bool PlainConsole::pendingInputCount(std::uint32_t& count) {
  if (keys_.records.empty()) fetchKey(50);
  count = static_cast<std::uint32_t>(keys_.records.size());
  return true;
}

bool PlainConsole::readInput(InputRecord* records, std::uint32_t capacity, std::uint32_t& read) {
  while (keys_.records.empty()) {
    if (bytes_.ended() || stopRequest() != 0) {
      read = 0;
      return false;
    }
    fetchKey(50);
  }
  return keys_.takeOne(records, capacity, read);
}

void PlainConsole::waitForKey() {
  InputRecord record;
  std::uint32_t read = 0;
  while (readInput(&record, 1, read) && !record.keyDown) {
  }
}

int PlainConsole::stopRequest() {
  int signal = pendingStopSignal();
  // A pending signal becomes 128 plus its number, the shell's convention for a death by signal.
  return signal == 0 ? 0 : 128 + signal;
}

void PlainConsole::showLine(std::string_view text, LineUse) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace visor
