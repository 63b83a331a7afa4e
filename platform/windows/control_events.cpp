/*
 * Maps a console control event to the exit code the tool ends with. On Windows, compile-time
 * checks tie each portable constant to the system's own, so a mismatch fails the build.
 */
#include "platform/windows/control_events.h"

#ifdef _WIN32
#include <windows.h>
static_assert(visor::control_event::ctrlC == CTRL_C_EVENT);
static_assert(visor::control_event::ctrlBreak == CTRL_BREAK_EVENT);
static_assert(visor::control_event::close == CTRL_CLOSE_EVENT);
static_assert(visor::control_event::logoff == CTRL_LOGOFF_EVENT);
static_assert(visor::control_event::shutdown == CTRL_SHUTDOWN_EVENT);
#endif

namespace visor {

int exitCodeForControlEvent(std::uint32_t event) {
  switch (event) {
    case control_event::ctrlC: return 128 + 2;
    case control_event::ctrlBreak: return 128 + 3;
    case control_event::close: return 128 + 1;
    case control_event::logoff:
    case control_event::shutdown: return 128 + 15;
    default: return 0;
  }
}

}  // namespace visor
