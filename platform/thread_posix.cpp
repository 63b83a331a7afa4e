#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <thread>

#include "platform/thread.h"

namespace visor {

bool startDetachedThread(std::function<void()> body) {
  // The new thread inherits the mask in force when it is made.
  sigset_t blocked;
  sigset_t previous;
  sigemptyset(&blocked);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH})
    sigaddset(&blocked, signal);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  bool started = true;
  try {
    std::thread(std::move(body)).detach();
  } catch (const std::system_error&) {
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

}  // namespace visor
