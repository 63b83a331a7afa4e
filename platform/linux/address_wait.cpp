/*
 * Waits on and wakes a 32-bit atomic word through the Linux futex call, and offers spin and
 * CPU-placement helpers for waiting threads.
 */
#include "platform/address_wait.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstddef>

namespace visor {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

void waitOnAddress(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::uint32_t timeoutMs) {
  // Milliseconds are split into seconds and nanoseconds: 1500 becomes 1 s and 500000000 ns.
  timespec timeout{static_cast<time_t>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000000L};
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, &timeout, nullptr, 0);
}

void wakeAllOnAddress(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  sched_yield();
#endif
}

int currentCpu() { return sched_getcpu(); }

bool leaveCpu(int cpu) {
  cpu_set_t allowed;
  if (cpu < 0 || cpu >= CPU_SETSIZE || sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  const auto self = static_cast<std::size_t>(cpu);
  // With only this CPU allowed there is nowhere to move to.
  if (!CPU_ISSET(self, &allowed) || CPU_COUNT(&allowed) < 2) return false;
  cpu_set_t others = allowed;
  CPU_CLR(self, &others);
  // Narrowing the mask to every allowed CPU but this one forces the thread off it.
  if (sched_setaffinity(0, sizeof others, &others) != 0) return false;
  // Widening the set again does not move the thread back.
  sched_setaffinity(0, sizeof allowed, &allowed);
  return true;
}

}  // namespace visor
