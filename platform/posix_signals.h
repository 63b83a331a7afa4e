#pragma once

#include <termios.h>

#include <string>

namespace visor {

// Signal handlers only record what arrived; the main thread acts on it.
void installSignalHandlers();
// The first of SIGINT, SIGTERM, SIGHUP, SIGQUIT that arrived, or 0.
int pendingStopSignal();
bool takeSuspendRequest();
bool takeResizeNotice();
// Stops the process as the terminal's Ctrl-Z asked, returning after SIGCONT.
void suspendProcess();

// What a crash (SIGSEGV, SIGABRT, SIGBUS) does to put the terminal back
// before the process dies: set `fd` to the modes saved at start and write
// the bytes that show the cursor, reset attributes and leave the alternate
// screen.
void armCrashRestore(int fd, const termios& modes, const std::string& resetBytes);
void disarmCrashRestore();
// The file a crash unlinks before the process dies; empty for none.
void removeOnCrash(const std::string& path);

}  // namespace visor
