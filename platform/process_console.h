#pragma once

#include "platform/console.h"

namespace visor {

// The console of this process: a screen when standard output is a console
// or a terminal that can be driven, plain lines otherwise. Also takes over
// the interrupt signals (or Ctrl+C), which the console then reports.
// `formSize` is what the form needs to be seen whole: a Windows console
// grows to it, a smaller terminal says how large it has to be.
Console& processConsole(ConsoleSize formSize);

// Plain lines whatever standard output is, for a run without the form;
// standard input is left alone. It takes over the interrupts the same way.
Console& processLineConsole();

}  // namespace visor
