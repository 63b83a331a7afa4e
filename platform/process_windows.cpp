/*
 * Flushes both standard streams, then ExitProcess ends the process, every thread included.
 */
#include <windows.h>

#include <cstdio>

#include "platform/process.h"

namespace visor {

void endProcess(int exitCode) {
  std::fflush(stdout);
  std::fflush(stderr);
  ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace visor
