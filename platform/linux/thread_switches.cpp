/*
 * Reads the calling thread's voluntary and involuntary context-switch counts from getrusage, or an
 * empty result when that fails.
 */
#include "platform/thread_switches.h"

#include <sys/resource.h>

namespace visor {

ContextSwitches threadContextSwitches() {
  rusage usage{};
  if (getrusage(RUSAGE_THREAD, &usage) != 0) return {};
  return {static_cast<std::uint64_t>(usage.ru_nvcsw), static_cast<std::uint64_t>(usage.ru_nivcsw)};
}

}  // namespace visor
