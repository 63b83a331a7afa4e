/*
 * Installs signal handlers that only set flags, which the main loop polls and clears through the
 * take functions. Crash handlers restore the terminal and delete a half-written file before the
 * process dies by the same signal. Their state is copied in ahead of time and published by an
 * atomic armed flag, so a handler reads only buffers filled before that flag was set.
 */
#include "platform/posix_signals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace visor {

namespace {

volatile sig_atomic_t stopSignal = 0;
volatile sig_atomic_t suspendRequested = 0;
volatile sig_atomic_t resized = 0;

// Filled before the crash handlers are armed, read only by them.
struct CrashRestore {
  std::atomic<bool> armed{false};
  int fd = -1;
  termios modes{};
  char bytes[256] = {};
  std::size_t length = 0;
} crashRestore;

// The temporary file being written, which a crash removes as well.
struct CrashRemoval {
  std::atomic<bool> armed{false};
  char path[256] = {};
} crashRemoval;

extern "C" void recordStop(int signal) {
  // Keeps the first stop signal; later ones do not replace it.
  if (stopSignal == 0) stopSignal = signal;
}
extern "C" void recordSuspend(int) { suspendRequested = 1; }
extern "C" void recordResize(int) { resized = 1; }

extern "C" void restoreAndDie(int signal) {
  if (crashRemoval.armed.load()) unlink(crashRemoval.path);
  if (crashRestore.armed.load()) {
    tcsetattr(crashRestore.fd, TCSANOW, &crashRestore.modes);
    ssize_t ignored = write(crashRestore.fd, crashRestore.bytes, crashRestore.length);
    (void)ignored;
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // Restores the default action and raises the signal again, so the process ends the way that
  // signal would have ended it.
  sigaction(signal, &action, nullptr);
  raise(signal);
}

void handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking read must return to the loop
  sigaction(signal, &action, nullptr);
}

// A signal ignored at start stays ignored: nohup, or a shell that started
// the run in the background, asked for that.
void handleUnlessIgnored(int signal, void (*handler)(int)) {
  struct sigaction current {};
  if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  handle(signal, handler);
}

}  // namespace

void installSignalHandlers() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) handleUnlessIgnored(signal, recordStop);
  handleUnlessIgnored(SIGTSTP, recordSuspend);
  handle(SIGWINCH, recordResize);
  for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) handle(signal, restoreAndDie);
  // With SIGPIPE ignored, writing to a closed pipe fails with an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);
}

int pendingStopSignal() { return stopSignal; }

bool takeSuspendRequest() {
  if (!suspendRequested) return false;
  suspendRequested = 0;
  return true;
}

bool takeResizeNotice() {
  if (!resized) return false;
  resized = 0;
  return true;
}

void suspendProcess() {
  handle(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  // Unblocked so that the raised SIGTSTP stops the process now; the handler is put back once the
  // process continues.
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  handle(SIGTSTP, recordSuspend);
}

void armCrashRestore(int fd, const termios& modes, const std::string& resetBytes) {
  crashRestore.fd = fd;
  crashRestore.modes = modes;
  // Reset bytes beyond the 256-byte buffer are cut off.
  crashRestore.length = std::min(resetBytes.size(), sizeof crashRestore.bytes);
  std::memcpy(crashRestore.bytes, resetBytes.data(), crashRestore.length);
  crashRestore.armed.store(true);
}

void disarmCrashRestore() { crashRestore.armed.store(false); }

void removeOnCrash(const std::string& path) {
  // Disarmed first so that a crash during the copy never unlinks a half-written path; a path that
  // is empty or too long for the buffer leaves it disarmed.
  crashRemoval.armed.store(false);
  if (path.empty() || path.size() >= sizeof crashRemoval.path) return;
  std::memcpy(crashRemoval.path, path.c_str(), path.size() + 1);
  crashRemoval.armed.store(true);
}

}  // namespace visor
