#pragma once

#include <string>

#include "platform/console.h"

namespace visor {

// The console of this process: a screen when standard output is a console
// or a terminal that can be driven, plain lines otherwise. Also takes over
// the interrupt signals (or Ctrl+C), which the console then reports.
// `form.size` is what the form needs to be seen whole: a Windows console
// grows to it, a smaller terminal shows `form.tooSmall` until it is as large.
struct FormScreen {
  ConsoleSize size;
  // The words for a window of `actual` cells that cannot show the form.
  std::string (*tooSmall)(ConsoleSize needed, ConsoleSize actual) = nullptr;
};
Console& processConsole(const FormScreen& form);

// Plain lines whatever standard output is, for a run without the form;
// standard input is left alone. It takes over the interrupts the same way.
Console& processLineConsole();

}  // namespace visor
