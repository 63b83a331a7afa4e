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

}  // namespace visor
