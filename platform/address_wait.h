#pragma once

#include <atomic>
#include <cstdint>

namespace visor {

// Sleeps while `word` holds `expected`, at most `timeoutMs`; returns early on
// a wake, a signal or a spurious wake-up, so callers re-check their condition.
void waitOnAddress(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::uint32_t timeoutMs);
void wakeAllOnAddress(std::atomic<std::uint32_t>& word);
// A hint to the core that we are spinning.
void cpuRelax();
// The CPU this thread runs on at the moment; -1 when the system cannot say.
int currentCpu();
// Moves this thread from `cpu` to another of the CPUs it may run on, which
// it may then run on again as before; false when there is no other.
bool leaveCpu(int cpu);

}  // namespace visor
