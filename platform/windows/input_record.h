#pragma once

#include <cstdint>

#include "platform/console.h"

namespace visor {

// An INPUT_RECORD as ReadConsoleInputA gives it, reduced to plain fields so
// that the translation is tested on every platform. The key fields are read
// from the record's union whatever the event: only a key event gives them
// a meaning, and the translation decides.
struct Win32InputFields {
  std::uint16_t eventType = 0;
  std::int32_t keyDown = 0;  // a BOOL: any value but 0 is true
  std::uint16_t virtualKeyCode = 0;
};

InputRecord inputRecordFromWin32(const Win32InputFields& fields);

}  // namespace visor
