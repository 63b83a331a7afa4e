#pragma once

#include <functional>
#include <system_error>

namespace visor {

// Runs `body` on a new thread that is never waited for. The signals the
// main thread acts on stay with it. The system's reason when no thread
// could be made.
std::error_code startDetachedThread(std::function<void()> body);

}  // namespace visor
