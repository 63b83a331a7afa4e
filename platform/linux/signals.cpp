#include "platform/linux/signals.h"

#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace visor {

namespace {

volatile sig_atomic_t stopSignal = 0;
volatile sig_atomic_t suspendRequested = 0;
volatile sig_atomic_t continueNoticed = 0;
volatile sig_atomic_t resized = 0;
// Counts every SIGCONT; a suspend request notes the count it came at.
std::atomic<unsigned> continues{0};
std::atomic<unsigned> continuesAtSuspend{0};

// Faults, and abort: the process cannot go on, so the handler cleans up
// and dies by the signal itself.
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Every other signal whose default action ends the process.
std::vector<int> endingSignals() {
  std::vector<int> signals = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                              SIGVTALRM, SIGPROF, SIGSYS,  SIGTRAP, SIGXCPU, SIGIO};
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

// Filled before the crash handlers are armed, read only by them.
struct CrashRestore {
  std::atomic<bool> armed{false};
  int fd = -1;
  termios modes{};
  char bytes[256] = {};
  std::size_t length = 0;
} crashRestore;

// What a crash writes, filled once at start.
struct CrashReport {
  char program[64] = {};
  char removedNote[256] = {};
} crashReport;

// The temporary file being written, which a crash removes as well.
struct CrashRemoval {
  std::atomic<bool> armed{false};
  int directory = -1;
  char name[256] = {};
} crashRemoval;

extern "C" void recordStop(int signal) {
  if (stopSignal == 0) stopSignal = signal;
}
extern "C" void recordSuspend(int) {
  continuesAtSuspend.store(continues.load());
  suspendRequested = 1;
}
extern "C" void recordContinue(int) {
  continues.fetch_add(1);
  continueNoticed = 1;
}
extern "C" void recordResize(int) { resized = 1; }

void writeAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t written = ::write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

const char* crashName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "SIGABRT";
  }
}

// Only async-signal-safe calls from here on.
extern "C" void restoreAndDie(int signal) {
  bool fileRemoved = crashRemoval.armed.load() && unlinkat(crashRemoval.directory, crashRemoval.name, 0) == 0;
  if (crashRestore.armed.load()) {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, nullptr);
    writeAll(crashRestore.fd, crashRestore.bytes, crashRestore.length);
    if (inForeground(crashRestore.fd)) tcsetattr(crashRestore.fd, TCSANOW, &crashRestore.modes);
  }
  const bool noted = fileRemoved && crashReport.removedNote[0] != '\0';
  const char* parts[] = {crashReport.program,
                         crashReport.program[0] != '\0' ? ": " : "",
                         "Internal fault (",
                         crashName(signal),
                         noted ? "); " : ").",
                         noted ? crashReport.removedNote : "",
                         "\n"};
  for (const char* part : parts) writeAll(2, part, std::strlen(part));
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

void handle(int signal, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART by default: a blocking read must return to the loop.
  action.sa_flags = flags;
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
  for (int signal : endingSignals()) handleUnlessIgnored(signal, recordStop);
  handleUnlessIgnored(SIGTSTP, recordSuspend);
  // Restarting: a continue must not fail the call it interrupted.
  handle(SIGCONT, recordContinue, SA_RESTART);
  handle(SIGWINCH, recordResize);
  for (int signal : crashSignals) handle(signal, restoreAndDie);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

sigset_t mainThreadSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : endingSignals()) sigaddset(&set, signal);
  for (int signal : {SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&set, signal);
  return set;
}

int pendingStopSignal() { return stopSignal; }

bool takeSuspendRequest(SuspendRequest& request) {
  if (!suspendRequested) return false;
  suspendRequested = 0;
  request.continuesBefore = continuesAtSuspend.load();
  return true;
}

void suspendProcess(const SuspendRequest& request) {
  if (continues.load() != request.continuesBefore) return;
  handle(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  handle(SIGTSTP, recordSuspend);
}

bool takeContinueNotice() {
  if (!continueNoticed) return false;
  continueNoticed = 0;
  return true;
}

bool takeResizeNotice() {
  if (!resized) return false;
  resized = 0;
  return true;
}

bool inForeground(int fd) {
  pid_t group = tcgetpgrp(fd);
  return group != -1 && group == getpgrp();
}

void writeEvenInBackground(int fd, const std::string& bytes) {
  sigset_t ttou;
  sigset_t previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &ttou, &previous);
  writeAll(fd, bytes.data(), bytes.size());
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void armCrashRestore(int fd, const termios& modes, const std::string& resetBytes) {
  crashRestore.fd = fd;
  crashRestore.modes = modes;
  crashRestore.length = std::min(resetBytes.size(), sizeof crashRestore.bytes);
  std::memcpy(crashRestore.bytes, resetBytes.data(), crashRestore.length);
  crashRestore.armed.store(true);
}

void disarmCrashRestore() { crashRestore.armed.store(false); }

void describeCrashes(std::string_view program, std::string_view removedNote) {
  // Cut short rather than lost: the handler reads fixed arrays.
  program.copy(crashReport.program, sizeof crashReport.program - 1);
  removedNote.copy(crashReport.removedNote, sizeof crashReport.removedNote - 1);
}

void removeOnCrash(int directory, const std::string& name) {
  crashRemoval.armed.store(false);
  if (name.empty() || name.size() >= sizeof crashRemoval.name) return;
  crashRemoval.directory = directory;
  std::memcpy(crashRemoval.name, name.c_str(), name.size() + 1);
  crashRemoval.armed.store(true);
}

}  // namespace visor
