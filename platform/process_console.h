#pragma once

#include "platform/console.h"

namespace visor {

// The console of this process: a screen when standard output is a console
// or a terminal that can be driven, plain lines otherwise. Also takes over
// the interrupt signals (or Ctrl+C), which the console then reports.
Console& processConsole();

}  // namespace visor
