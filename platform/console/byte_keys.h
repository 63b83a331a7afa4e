#pragma once

#include <cstdint>
#include <memory>

#include "platform/console/byte_key_decoder.h"
#include "platform/console/byte_reader.h"

namespace visor {

// Keys from a byte stream on standard input (a pipe, a file, a terminal in
// line mode): every byte is one key, "\r\n" one Enter.
class ByteKeys {
 public:
  explicit ByteKeys(std::unique_ptr<ByteReader> reader) : reader_(std::move(reader)) {}
  enum class Poll { Key, Nothing, Ended };
  // Waits at most `timeoutMs` for one byte.
  Poll poll(std::uint16_t& virtualKeyCode, int timeoutMs);
  bool ended() const { return ended_; }

 private:
  std::unique_ptr<ByteReader> reader_;
  ByteKeyDecoder decoder_;
  bool ended_ = false;
};

}  // namespace visor
