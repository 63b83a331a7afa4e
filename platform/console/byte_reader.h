#pragma once

#include <memory>

namespace visor {

// Standard input as a stream of bytes, taken one at a time.
class ByteReader {
 public:
  enum class Result { Byte, Nothing, Ended };
  virtual ~ByteReader() = default;
  // Waits at most `timeoutMs` for the next byte. Nothing after a time-out
  // or an interruption, Ended once no byte can come any more.
  virtual Result read(unsigned char& byte, int timeoutMs) = 0;
};

// The standard input of this process; one per platform.
std::unique_ptr<ByteReader> standardInputReader();

}  // namespace visor
