#include <curses.h>
#include <gtest/gtest.h>

#include "platform/key_codes.h"
#include "platform/terminal_keys.h"

namespace visor {
namespace {

TEST(VirtualKeyFromCurses, MapsDecodedKeys) {
  struct Case {
    int key;
    std::uint16_t code;
  } cases[] = {
      {KEY_ENTER, vk::enter}, {KEY_BACKSPACE, vk::back}, {KEY_DC, vk::del}, {KEY_B2, vk::clear},
      {'\r', vk::enter}, {'5', 0x35}, {'-', vk::oemMinus}, {'a', 0x41},
      {KEY_LEFT, vk::none}, {KEY_F(1), vk::none}, {KEY_RESIZE, vk::none}, {KEY_HOME, vk::none},
  };
  for (const Case& c : cases) EXPECT_EQ(virtualKeyFromCurses(c.key), c.code) << c.key;
}

}  // namespace
}  // namespace visor
