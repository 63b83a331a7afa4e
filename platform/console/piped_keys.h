#pragma once

#include <cstdint>
#include <memory>

#include "platform/console/byte_keys.h"
#include "platform/console.h"
#include "platform/console/key_queue.h"

namespace visor {

// Input records for a console whose standard input is a pipe or a file.
// A byte is read only once the records of the one before are taken, so a
// flush drops at most the rest of the key just read, never a key behind it.
class PipedKeys {
 public:
  // `stopRequest` gives 0, or the exit code that an interruption asks for.
  PipedKeys(std::unique_ptr<ByteReader> reader, int (*stopRequest)())
      : bytes_(std::move(reader)), stopRequest_(stopRequest) {}

  // Waits briefly for a key when no record is waiting, so polling does not spin.
  std::uint32_t pendingCount();
  // Waits for a record; false once the input has ended or a stop is asked for.
  bool read(InputRecord* records, std::uint32_t capacity, std::uint32_t& read);
  void flush() { keys_.records.clear(); }
  // Until a key press; the end of the input counts as one.
  void waitForKeyPress();
  bool ended() const { return keys_.records.empty() && bytes_.ended(); }

 private:
  void fetchKey(int timeoutMs);

  ByteKeys bytes_;
  KeyQueue keys_;
  int (*stopRequest_)();
};

}  // namespace visor
