/*
 * Starts a detached thread, turning std::thread's failure exception into an error code.
 */
#include "platform/thread.h"

#include <system_error>
#include <thread>

namespace visor {

std::error_code startDetachedThread(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
  } catch (const std::system_error& error) {
    return error.code();
  }
  return {};
}

}  // namespace visor
