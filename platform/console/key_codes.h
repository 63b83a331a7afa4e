#pragma once

#include <cstdint>

namespace visor {

// Windows virtual-key codes the entry field tells apart.
namespace vk {
inline constexpr std::uint16_t none = 0x00;  // a key the field ignores
inline constexpr std::uint16_t cancel = 0x03;
inline constexpr std::uint16_t back = 0x08;
inline constexpr std::uint16_t clear = 0x0C;
inline constexpr std::uint16_t enter = 0x0D;
inline constexpr std::uint16_t space = 0x20;
inline constexpr std::uint16_t del = 0x2E;
inline constexpr std::uint16_t digit0 = 0x30;
inline constexpr std::uint16_t letterA = 0x41;
inline constexpr std::uint16_t numpad0 = 0x60;
inline constexpr std::uint16_t subtract = 0x6D;
inline constexpr std::uint16_t decimal = 0x6E;
inline constexpr std::uint16_t oemComma = 0xBC;
inline constexpr std::uint16_t oemMinus = 0xBD;
inline constexpr std::uint16_t oemPeriod = 0xBE;
inline constexpr std::uint16_t oemReset = 0xE9;
inline constexpr std::uint16_t oemClear = 0xFE;
}  // namespace vk

// The key a byte of terminal or piped input stands for. A byte is never
// mapped to the code of the same value: "a" is 0x61, which is VK_NUMPAD1.
std::uint16_t virtualKeyFromByte(unsigned char byte);

}  // namespace visor
