#include "platform/linux/console/terminal_keys.h"

#include <curses.h>

#include <array>

#include "platform/console/key_codes.h"

namespace visor {

namespace {

constexpr std::uint16_t numpad(int digit) { return static_cast<std::uint16_t>(vk::numpad0 + digit); }

// The separator, plus, times, divide and equals keys mean nothing to the
// field, but each must still arrive as one key and not as three bytes.
constexpr auto keypad = std::to_array<KeypadSequence>({
    {"\033Op", numpad(0)},
    {"\033Oq", numpad(1)},
    {"\033Or", numpad(2)},
    {"\033Os", numpad(3)},
    {"\033Ot", numpad(4)},
    {"\033Ou", numpad(5)},
    {"\033Ov", numpad(6)},
    {"\033Ow", numpad(7)},
    {"\033Ox", numpad(8)},
    {"\033Oy", numpad(9)},
    {"\033Om", vk::subtract},
    {"\033On", vk::decimal},
    {"\033OM", vk::enter},
    {"\033Ol", vk::none},
    {"\033Ok", vk::none},
    {"\033Oj", vk::none},
    {"\033Oo", vk::none},
    {"\033OX", vk::none},
});

}  // namespace

std::span<const KeypadSequence> keypadSequences() { return keypad; }

std::uint16_t virtualKeyFromCurses(int key) {
  if (key >= 0 && key < 256) return virtualKeyFromByte(static_cast<unsigned char>(key));
  if (key >= keypadKeyBase && key - keypadKeyBase < static_cast<int>(keypad.size()))
    return keypad[static_cast<std::size_t>(key - keypadKeyBase)].virtualKey;
  switch (key) {
    case KEY_ENTER: return vk::enter;
    case KEY_BACKSPACE: return vk::back;
    case KEY_DC: return vk::del;
    case KEY_B2: return vk::clear;
    default: return vk::none;
  }
}

}  // namespace visor
