#include "platform/thread.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <thread>

#include "platform/linux/signals.h"

namespace visor {

std::error_code startDetachedThread(std::function<void()> body) {
  // The new thread inherits the mask in force when it is made.
  sigset_t blocked = mainThreadSignals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  std::error_code failure;
  try {
    std::thread(std::move(body)).detach();
  } catch (const std::system_error& error) {
    failure = error.code();
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return failure;
}

}  // namespace visor
