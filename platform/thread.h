#pragma once

#include <functional>

namespace visor {

// Runs `body` on a new thread that is never waited for. The interrupt
// signals stay with the main thread, which acts on them. False when no
// thread could be made.
bool startDetachedThread(std::function<void()> body);

}  // namespace visor
