#include "platform/windows/console/console_control.h"

#include <windows.h>

#include <atomic>

#include "platform/windows/console/console_translation.h"

namespace visor {

namespace {

std::atomic<int> stopExitCode{0};

BOOL WINAPI recordControlEvent(DWORD event) {
  int exitCode = exitCodeForControlEvent(event);
  if (exitCode == 0) return FALSE;
  int none = 0;
  stopExitCode.compare_exchange_strong(none, exitCode);
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // Closing, logoff and shutdown end the process as soon as this handler
  // returns; holding it gives the main thread the few seconds Windows
  // allows to remove the temporary file and exit by itself.
  Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void installConsoleControlHandler() { SetConsoleCtrlHandler(recordControlEvent, TRUE); }

int pendingConsoleStop() { return stopExitCode.load(std::memory_order_relaxed); }

}  // namespace visor
