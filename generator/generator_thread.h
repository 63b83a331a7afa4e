#pragma once

#include "common/user_settings.h"

namespace visor {

// The worker's whole life: open the line channel's client end, send the
// program, close the end. 0 after a complete run, -1 when the client end
// cannot be opened (nothing is sent then).
int generatorThread(const UserSettings& settings);

}  // namespace visor
