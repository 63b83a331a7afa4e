#include "platform/windows/input_record.h"

namespace visor {

InputRecord inputRecordFromWin32(const Win32InputFields& fields) {
  // A mouse, focus, menu or buffer-size event carries other data where a
  // key event has its key; none of it may pass for a key.
  if (fields.eventType != keyEventType) return InputRecord{fields.eventType, false, 0};
  return InputRecord{keyEventType, fields.keyDown != 0, fields.virtualKeyCode};
}

}  // namespace visor
