/*
 * Maps a curses key code to a virtual-key code. Single bytes go through virtualKeyFromByte, four
 * decoded KEY_* codes map directly, and any other code gives vk::none.
 */
#include "platform/terminal_keys.h"

#include <curses.h>

#include "platform/key_codes.h"

namespace visor {

std::uint16_t virtualKeyFromCurses(int key) {
  if (key >= 0 && key < 256) return virtualKeyFromByte(static_cast<unsigned char>(key));
  switch (key) {
    case KEY_ENTER: return vk::enter;
    case KEY_BACKSPACE: return vk::back;
    case KEY_DC: return vk::del;
    case KEY_B2: return vk::clear;
    default: return vk::none;
  }
}

}  // namespace visor
