#include "platform/address_wait.h"

#include <windows.h>

namespace visor {

void waitOnAddress(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::uint32_t timeoutMs) {
  WaitOnAddress(reinterpret_cast<volatile VOID*>(&word), &expected, sizeof expected, timeoutMs);
}

void wakeAllOnAddress(std::atomic<std::uint32_t>& word) { WakeByAddressAll(reinterpret_cast<PVOID>(&word)); }

void cpuRelax() { YieldProcessor(); }

// The number within the processor's group: two threads in different groups
// may read alike, and a waiter then sleeps where it could have spun.
int currentCpu() { return static_cast<int>(GetCurrentProcessorNumber()); }

bool leaveCpu(int cpu) {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (cpu < 0 || cpu >= static_cast<int>(8 * sizeof(DWORD_PTR)) ||
      !GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
    return false;
  const DWORD_PTR self = DWORD_PTR{1} << cpu;
  if ((process & self) == 0 || (process & ~self) == 0) return false;
  const DWORD_PTR before = SetThreadAffinityMask(GetCurrentThread(), process & ~self);
  if (before == 0) return false;
  SetThreadAffinityMask(GetCurrentThread(), before);
  return true;
}

}  // namespace visor
