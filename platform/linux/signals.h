#pragma once

#include <signal.h>
#include <termios.h>

#include <string>

namespace visor {

// Signal handlers only record what arrived; the main thread acts on it.
// Every catchable signal whose default action would end the process ends
// the run instead, through the main thread; SIGPIPE and SIGXFSZ are
// ignored, so that the write they would have killed fails and is reported.
void installSignalHandlers();
// The signals the main thread acts on, which other threads keep blocked.
sigset_t mainThreadSignals();
// The first signal that asked the run to end, or 0.
int pendingStopSignal();

// Ctrl-Z. A request carries the number of continues seen when it came, so
// that a process the system stopped already (a terminal call made after
// the shell took the terminal back raises SIGTTOU) is not stopped again
// once it is continued.
struct SuspendRequest {
  unsigned continuesBefore = 0;
};
bool takeSuspendRequest(SuspendRequest& request);
// Stops the process unless it was stopped and continued since the request;
// returns once it runs again.
void suspendProcess(const SuspendRequest& request);
// True once after each SIGCONT.
bool takeContinueNotice();
bool takeResizeNotice();

// Whether `fd` is a terminal whose foreground process group is ours: only
// then may the process change the terminal's settings without being
// stopped.
bool inForeground(int fd);
// Writes bytes to the terminal even from the background, where a terminal
// with `tostop` would otherwise stop the process.
void writeEvenInBackground(int fd, const std::string& bytes);

// What a crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) does to put the
// terminal back before the process dies: write the bytes that show the
// cursor, reset attributes and leave the alternate screen, and, while the
// terminal is still ours, set `fd` to the modes saved at start.
void armCrashRestore(int fd, const termios& modes, const std::string& resetBytes);
void disarmCrashRestore();
// The file a crash unlinks before the process dies, by its name in the
// directory open as `directory`; an empty name for none.
void removeOnCrash(int directory, const std::string& name);

}  // namespace visor
