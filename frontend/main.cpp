#include "frontend/driver.h"
#include "frontend/layout.h"
#include "platform/process.h"
#include "platform/process_console.h"

int main() {
  visor::Console& console = visor::processConsole(visor::layout::formSize);
  // The generator thread may still be returning; the process ends with it.
  visor::endProcess(visor::runVisor(visor::processRunContext(console)));
}
