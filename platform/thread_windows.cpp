/*
 * Starts a detached thread and returns false when std::thread throws system_error; no signal mask
 * is set here.
 */
#include <system_error>
#include <thread>

#include "platform/thread.h"

namespace visor {

bool startDetachedThread(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace visor
