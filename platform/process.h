#pragma once

#include <string>

namespace visor {

// Ends the process at once, other threads included, after flushing the
// standard streams.
[[noreturn]] void endProcess(int exitCode);

// A file-size limit (ulimit -f) makes the write that passes it fail, as a
// full disk does, rather than end the process with its temporary file
// left behind. Windows has no such limit.
void failWritesPastFileSizeLimit();

// What interrupted the run, in the user's words, from the exit code the
// interruption asked for (128 + the signal): "SIGTERM", or on Windows the
// console event, "Ctrl+C".
std::string interruptionName(int exitCode);

}  // namespace visor
