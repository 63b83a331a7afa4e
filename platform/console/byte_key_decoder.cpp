/*
 * Maps one byte to a key, with the decoder remembering whether the previous byte was "\r", so
 * "\r\n" yields one Enter.
 */
#include "platform/console/byte_key_decoder.h"

#include "platform/console/key_codes.h"

namespace visor {

std::optional<std::uint16_t> decodeByteKey(ByteKeyDecoder& decoder, unsigned char byte) {
  bool lineFeedAfterReturn = decoder.afterCarriageReturn && byte == '\n';
  decoder.afterCarriageReturn = byte == '\r';
  if (lineFeedAfterReturn) return std::nullopt;
  return virtualKeyFromByte(byte);
}

}  // namespace visor
