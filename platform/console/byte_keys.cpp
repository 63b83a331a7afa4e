/*
 * Pulls one byte per poll from the reader and decodes it to a key; an Ended read is latched, so
 * later polls return Ended without reading again.
 */
#include "platform/console/byte_keys.h"

namespace visor {

ByteKeys::Poll ByteKeys::poll(std::uint16_t& virtualKeyCode, int timeoutMs) {
  if (ended_) return Poll::Ended;
  unsigned char byte = 0;
  switch (reader_->read(byte, timeoutMs)) {
    case ByteReader::Result::Nothing: return Poll::Nothing;
    case ByteReader::Result::Ended: ended_ = true; return Poll::Ended;
    case ByteReader::Result::Byte: break;
  }
  std::optional<std::uint16_t> key = decodeByteKey(decoder_, byte);
  if (!key) return Poll::Nothing;
  virtualKeyCode = *key;
  return Poll::Key;
}

}  // namespace visor
