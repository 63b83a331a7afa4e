#include "platform/console/key_codes.h"

#include <gtest/gtest.h>

namespace visor {
namespace {

TEST(VirtualKeyFromByte, MapsWhatTheEntryFieldTellsApart) {
  struct Case {
    unsigned char byte;
    std::uint16_t code;
  } cases[] = {
      {'0', 0x30},
      {'9', 0x39},
      {'\r', vk::enter},
      {'\n', vk::enter},
      {8, vk::back},
      {127, vk::back},
      {'-', vk::oemMinus},
      {'.', vk::oemPeriod},
      {',', vk::oemComma},
      {' ', vk::space},
      {'A', 0x41},
      {'z', 0x5A},
      // Letters never take the codes of their own bytes: "a" is not VK_NUMPAD1,
      // "m" not VK_SUBTRACT, "n" not VK_DECIMAL.
      {'a', 0x41},
      {'i', 0x49},
      {'m', 0x4D},
      {'n', 0x4E},
      // Bytes with no key of their own do nothing, Ctrl-C's included.
      {3, vk::none},
      {27, vk::none},
      {'+', vk::none},
      {0xE9, vk::none},
      {0xFE, vk::none},
  };
  for (const Case& c : cases) EXPECT_EQ(virtualKeyFromByte(c.byte), c.code) << int(c.byte);
}

}  // namespace
}  // namespace visor
