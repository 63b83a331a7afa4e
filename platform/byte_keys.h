#pragma once

#include <cstdint>

namespace visor {

// Keys from a byte stream on standard input (a pipe, a file, a terminal in
// line mode): every byte is one key, "\r\n" one Enter.
class ByteKeys {
 public:
  enum class Poll { Key, Nothing, Ended };
  // Waits at most `timeoutMs` for one byte.
  Poll poll(std::uint16_t& virtualKeyCode, int timeoutMs);
  bool ended() const { return ended_; }

 private:
  bool afterCarriageReturn_ = false;
  bool ended_ = false;
};

}  // namespace visor
