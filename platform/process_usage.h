#pragma once

#include <cstdint>

namespace visor {

// What this process has used so far, as the benchmark reports it.

// The most memory held resident, in bytes.
std::uint64_t peakResidentBytes();

// How often the calling thread has given up its CPU: voluntarily, to wait,
// and involuntarily, preempted or yielding.
struct ContextSwitches {
  std::uint64_t voluntary = 0;
  std::uint64_t involuntary = 0;
};
ContextSwitches threadContextSwitches();
// The same for all of the process's threads, ended ones included.
ContextSwitches processContextSwitches();

}  // namespace visor
