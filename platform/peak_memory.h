#pragma once

#include <cstdint>

namespace visor {

// The most memory this process has held resident so far, in bytes.
std::uint64_t peakResidentBytes();

}  // namespace visor
