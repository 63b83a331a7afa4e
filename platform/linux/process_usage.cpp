/*
 * Reads the process's peak resident memory, and its voluntary and involuntary context switches,
 * from getrusage for the calling thread or for the whole process.
 */
#include "platform/process_usage.h"

#include <sys/resource.h>

namespace visor {

std::uint64_t peakResidentBytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // Linux counts in KiB
}

namespace {

ContextSwitches contextSwitches(int who) {
  rusage usage{};
  // A failed call gives a default ContextSwitches.
  if (getrusage(who, &usage) != 0) return {};
  return {static_cast<std::uint64_t>(usage.ru_nvcsw), static_cast<std::uint64_t>(usage.ru_nivcsw)};
}

}  // namespace

ContextSwitches threadContextSwitches() { return contextSwitches(RUSAGE_THREAD); }

ContextSwitches processContextSwitches() { return contextSwitches(RUSAGE_SELF); }

}  // namespace visor
