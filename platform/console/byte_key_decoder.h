#pragma once

#include <cstdint>
#include <optional>

namespace visor {

// Where a byte stream of keys stands: a "\n" right after a "\r" belongs to
// the Enter that the "\r" already gave.
struct ByteKeyDecoder {
  bool afterCarriageReturn = false;
};

// The key `byte` stands for, or nothing for the "\n" of a "\r\n".
std::optional<std::uint16_t> decodeByteKey(ByteKeyDecoder& decoder, unsigned char byte);

}  // namespace visor
