/*
 * Ends the process after flushing stdio, ignores SIGXFSZ, and names the signal behind a
 * shell-style exit code.
 */
#include "platform/process.h"

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>

namespace visor {

void endProcess(int exitCode) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(exitCode);
}

void failWritesPastFileSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

std::string interruptionName(int exitCode) {
  // Shells report a death by signal n as 128 + n, so exit code 130 gives 2, named SIGINT.
  int signal = exitCode - 128;
  if (const char* abbreviation = sigabbrev_np(signal)) return std::string("SIG") + abbreviation;
  // Real-time signals, as kill -l names them.
  if (signal == SIGRTMIN) return "SIGRTMIN";
  if (signal > SIGRTMIN && signal <= SIGRTMAX) return "SIGRTMIN+" + std::to_string(signal - SIGRTMIN);
  return "signal " + std::to_string(signal);
}

}  // namespace visor
