#pragma once

namespace visor {

// Ctrl+C, Ctrl+Break and the closing of the console only record a stop
// request here, as the POSIX signal handlers do; the main thread's loops
// find it, remove the temporary file and end the process.
void installConsoleControlHandler();
// 0, or the exit code of the first control event that asked for a stop.
int pendingConsoleStop();

}  // namespace visor
