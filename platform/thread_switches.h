#pragma once

#include <cstdint>

namespace visor {

// How often the calling thread has given up its CPU so far: voluntarily, to
// wait, and involuntarily, preempted or yielding.
struct ContextSwitches {
  std::uint64_t voluntary = 0;
  std::uint64_t involuntary = 0;
};
ContextSwitches threadContextSwitches();

}  // namespace visor
