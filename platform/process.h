#pragma once

#include <string>
#include <string_view>

namespace visor {

// Ends the process at once, other threads included, after flushing the
// standard streams.
[[noreturn]] void endProcess(int exitCode);

// A file-size limit (ulimit -f) makes the write that passes it fail, as a
// full disk does, rather than end the process with its temporary file
// left behind. Windows has no such limit.
void failWritesPastFileSizeLimit();

// What a crash (a fault, an abort) writes on standard error before the
// process dies: "<program>: Internal fault (<signal>).", or, when it
// removed the temporary file being written, `removedNote` after a
// semicolon in place of the full stop. Windows has no such handler.
void describeCrashes(std::string_view program, std::string_view removedNote);

// What interrupted the run, in the user's words, from the exit code the
// interruption asked for (128 + the signal): "SIGTERM", or on Windows the
// console event, "Ctrl+C".
std::string interruptionName(int exitCode);

}  // namespace visor
