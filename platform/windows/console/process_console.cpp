/*
 * Chooses the Windows console for this process: the console window when Win32Console opens on
 * standard output, plain lines otherwise. Both entry points install the control handler first, so
 * Ctrl+C and the closing of the window become stop requests that the console reports through
 * pendingConsoleStop.
 */
#include "platform/process_console.h"

#include <windows.h>

#include <memory>

#include "platform/console/plain_console.h"
#include "platform/standard_output.h"
#include "platform/windows/console/console_control.h"
#include "platform/windows/console/win32_console.h"

namespace visor {

namespace {

bool standardOutputPresent() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  return output != nullptr && output != INVALID_HANDLE_VALUE;
}

}  // namespace

Console& processConsole(const FormScreen& form) {
  installConsoleControlHandler();
  // Built only on the first call; later calls return the same console and ignore their form.
  static std::unique_ptr<Console> console = [&form]() -> std::unique_ptr<Console> {
    if (auto windowsConsole = Win32Console::open(form.size)) return windowsConsole;
    return std::make_unique<PlainConsole>(standardInputReader(), pendingConsoleStop, standardOutputPresent,
                                          PlainConsole::Progress::Lines);
  }();
  return *console;
}

Console& processLineConsole() {
  installConsoleControlHandler();
  // Progress is redrawn in place only when standard output is a terminal, and written as plain
  // lines otherwise.
  static PlainConsole console(
      standardInputReader(), pendingConsoleStop, standardOutputPresent,
      standardOutputIsTerminal() ? PlainConsole::Progress::Redrawn : PlainConsole::Progress::Lines);
  return console;
}

}  // namespace visor
