/*
 * Checks virtualKeyFromCurses, which turns a curses key code into a virtual key code, or into
 * vk::none for keys that have no mapping. Codes from keypadKeyBase upward stand for the entries of
 * keypadSequences in table order, so the key for an escape sequence comes from its index in that
 * table. Codes just outside that range, arrow, function, home and resize keys, and codes past
 * KEY_MAX all map to none.
 */
#include "platform/linux/console/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <cstring>
#include <span>

#include "platform/console/key_codes.h"

namespace visor {
namespace {

TEST(VirtualKeyFromCurses, MapsDecodedKeys) {
  struct Case {
    int key;
    std::uint16_t code;
  } cases[] = {
      {KEY_ENTER, vk::enter},
      {KEY_BACKSPACE, vk::back},
      {KEY_DC, vk::del},
      {KEY_B2, vk::clear},
      {'\r', vk::enter},
      {'5', 0x35},
      {'-', vk::oemMinus},
      {'a', 0x41},
      {KEY_LEFT, vk::none},
      {KEY_F(1), vk::none},
      {KEY_RESIZE, vk::none},
      {KEY_HOME, vk::none},
      {KEY_MAX + 1, vk::none},
      {keypadKeyBase - 1, vk::none},
      {keypadKeyBase + static_cast<int>(keypadSequences().size()), vk::none},
  };
  for (const Case& c : cases) EXPECT_EQ(virtualKeyFromCurses(c.key), c.code) << c.key;
}

// What the key code curses is told for a keypad sequence maps back to.
std::uint16_t keyForSequence(const char* sequence) {
  // Finds the sequence in the table and maps keypadKeyBase plus its index. A sequence missing from
  // the table fails the test and gives 0xFFFF, which no case expects.
  std::span<const KeypadSequence> sequences = keypadSequences();
  for (std::size_t i = 0; i < sequences.size(); ++i)
    if (std::strcmp(sequences[i].sequence, sequence) == 0)
      return virtualKeyFromCurses(keypadKeyBase + static_cast<int>(i));
  // sequence + 1 skips the ESC byte so that the message stays printable.
  ADD_FAILURE() << "no entry for ESC " << sequence + 1;
  return 0xFFFF;
}

// ESC O p through ESC O y give 0x60 through 0x69 in order, m and n give subtract and decimal, and
// M gives enter. l, k, j, o and X are in the table but still map to none.
TEST(VirtualKeyFromCurses, MapsApplicationKeypadSequences) {
  struct Case {
    const char* sequence;
    std::uint16_t code;
  } cases[] = {
      {"\033Op", 0x60},      {"\033Oq", 0x61},     {"\033Or", 0x62},         {"\033Os", 0x63},
      {"\033Ot", 0x64},      {"\033Ou", 0x65},     {"\033Ov", 0x66},         {"\033Ow", 0x67},
      {"\033Ox", 0x68},      {"\033Oy", 0x69},     {"\033Om", vk::subtract}, {"\033On", vk::decimal},
      {"\033OM", vk::enter}, {"\033Ol", vk::none}, {"\033Ok", vk::none},     {"\033Oj", vk::none},
      {"\033Oo", vk::none},  {"\033OX", vk::none},
  };
  for (const Case& c : cases) EXPECT_EQ(keyForSequence(c.sequence), c.code) << "ESC " << c.sequence + 1;
}

}  // namespace
}  // namespace visor
