#pragma once

#include "platform/console.h"

namespace visor {

// The fixed part of the form: banner, frame and labels. Leaves attribute 7.
void drawForm(Console& console);

}  // namespace visor
