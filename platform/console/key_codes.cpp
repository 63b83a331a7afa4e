/*
 * Maps bytes of key input to Windows virtual-key codes, with a few control and punctuation bytes
 * as named keys and anything else as none.
 */
#include "platform/console/key_codes.h"

namespace visor {

std::uint16_t virtualKeyFromByte(unsigned char byte) {
  // Either case of a letter gives the same key: 'b' and 'B' both give letterA + 1 = 0x42.
  if (byte >= '0' && byte <= '9') return static_cast<std::uint16_t>(vk::digit0 + (byte - '0'));
  if (byte >= 'a' && byte <= 'z') return static_cast<std::uint16_t>(vk::letterA + (byte - 'a'));
  if (byte >= 'A' && byte <= 'Z') return static_cast<std::uint16_t>(vk::letterA + (byte - 'A'));
  switch (byte) {
    case '\r':
    case '\n': return vk::enter;
    case 8:
    case 127: return vk::back;
    case ' ': return vk::space;
    case '-': return vk::oemMinus;
    case '.': return vk::oemPeriod;
    case ',': return vk::oemComma;
    default: return vk::none;
  }
}

}  // namespace visor
