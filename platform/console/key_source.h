#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "platform/console.h"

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

// The standard input of this process; one per system.
std::unique_ptr<ByteReader> standardInputReader();

// Input records for the form, handed out one per read: the entry field acts
// on the first record of a read only, and keys typed faster than it reads
// must not be dropped with the rest of a batch. Keys arrive one at a time,
// as bytes (a pipe, a file: every byte one key, "\r\n" one Enter) or from a
// console's own input. A key that comes without its release, as bytes and
// a terminal's keys do, becomes its press and its release, so the read that
// follows an accepted entry takes the release at once. A key is looked for
// only once the records of the one before are taken, so a flush drops at
// most the rest of the key just read, never a key behind it.
class KeySource {
 public:
  // One look for input, at most `timeoutMs` long, which hands what came to
  // pushKey, pushRecord or endInput, or reads bytes with pollBytes.
  using Poll = std::function<void(KeySource& keys, int timeoutMs)>;
  // `stopRequest` gives 0, or the exit code that an interruption asks for.
  KeySource(Poll poll, std::function<int()> stopRequest);
  // Keys from the bytes of `input`.
  KeySource(std::unique_ptr<ByteReader> input, std::function<int()> stopRequest);

  // Looks briefly for a key when no record waits, so that polling does not spin.
  std::uint32_t pending();
  // Waits for a record; false once the input has ended or a stop is asked for.
  bool read(InputRecord* records, std::uint32_t capacity, std::uint32_t& read);
  void flush() { records_.clear(); }
  // Until a key press; the end of the input and a stop end it too.
  void waitForPress();
  bool ended() const { return records_.empty() && ended_; }

  void pushKey(std::uint16_t virtualKeyCode);
  void pushRecord(const InputRecord& record) { records_.push_back(record); }
  // One byte of `input`, if one comes within `timeoutMs`.
  void pollBytes(ByteReader& input, int timeoutMs);
  void endInput() { ended_ = true; }

 private:
  void look(int timeoutMs);

  Poll poll_;
  std::function<int()> stopRequest_;
  std::deque<InputRecord> records_;
  bool afterCarriageReturn_ = false;
  bool ended_ = false;
};

// The key a byte of a key stream stands for, or nothing for the "\n" of a
// "\r\n", whose "\r" gave the Enter already; `afterCarriageReturn` carries
// that from one byte to the next.
std::optional<std::uint16_t> keyOfByte(unsigned char byte, bool& afterCarriageReturn);

}  // namespace visor
