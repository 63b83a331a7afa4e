#pragma once

namespace visor {

// Ends the process at once, other threads included, after flushing the
// standard streams.
[[noreturn]] void endProcess(int exitCode);

}  // namespace visor
