#include "platform/process.h"

#include <windows.h>

#include <cstdio>

namespace visor {

void endProcess(int exitCode) {
  std::fflush(stdout);
  std::fflush(stderr);
  ExitProcess(static_cast<UINT>(exitCode));
}

void failWritesPastFileSizeLimit() {}

void describeCrashes(std::string_view, std::string_view) {}

// The console events, by the exit codes that stand for them.
std::string interruptionName(int exitCode) {
  switch (exitCode) {
    case 130: return "Ctrl+C";
    case 131: return "Ctrl+Break";
    case 129: return "the console window closing";
    case 143: return "logoff or shutdown";
    default: return "exit code " + std::to_string(exitCode);
  }
}

}  // namespace visor
