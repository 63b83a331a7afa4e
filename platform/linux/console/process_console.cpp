#include "platform/process_console.h"

#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/console/plain_console.h"
#include "platform/linux/console/terminal_console.h"
#include "platform/linux/signals.h"
#include "platform/standard_output.h"

namespace visor {

namespace {

// The plain console's stops. The handler only noted Ctrl-Z; there is no
// screen to give back before the process stops.
int stopExitCode() {
  SuspendRequest suspend;
  if (takeSuspendRequest(suspend)) suspendProcess(suspend);
  int signal = pendingStopSignal();
  return signal == 0 ? 0 : 128 + signal;
}

bool standardOutputOpen() { return fcntl(1, F_GETFD) != -1; }

bool terminalToRedrawOn() {
  const char* term = std::getenv("TERM");
  return standardOutputIsTerminal() && !(term != nullptr && std::strcmp(term, "dumb") == 0);
}

}  // namespace

Console& processConsole(const FormScreen& form) {
  // Handlers go in before curses starts, so curses keeps its own away.
  installSignalHandlers();
  static std::unique_ptr<Console> console = [&form]() -> std::unique_ptr<Console> {
    if (auto terminal = TerminalConsole::open(form)) return terminal;
    return std::make_unique<PlainConsole>(standardInputReader(), stopExitCode, standardOutputOpen,
                                          PlainConsole::Progress::Lines);
  }();
  return *console;
}

Console& processLineConsole() {
  installSignalHandlers();
  static PlainConsole console(standardInputReader(), stopExitCode, standardOutputOpen,
                              terminalToRedrawOn() ? PlainConsole::Progress::Redrawn : PlainConsole::Progress::Lines);
  return console;
}

}  // namespace visor
