/*
 * _exit runs no exit handlers and flushes nothing, so both standard streams are flushed first.
 */
#include <unistd.h>

#include <cstdio>

#include "platform/process.h"

namespace visor {

void endProcess(int exitCode) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(exitCode);
}

}  // namespace visor
