// Bytes of standard input against the keys they stand for: every byte one
// key, "\r", "\n" and "\r\n" one Enter each. The first two bytes of an
// input are no keys: they pick the reads that time out, which the key source
// must carry its state across, and the keys after which the pending input
// is flushed, which may drop the rest of that key but never a key behind it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/console/key_codes.h"
#include "platform/console/key_source.h"

namespace {

using namespace visor;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// Hands out the bytes; before byte i, and before the end, one read times
// out when bit i % 8 of `timeouts` is set.
class FuzzBytes final : public ByteReader {
 public:
  FuzzBytes(const std::uint8_t* data, std::size_t size, std::uint8_t timeouts)
      : data_(data), size_(size), timeouts_(timeouts) {}
  Result read(unsigned char& byte, int) override {
    if (!timedOut_ && (timeouts_ >> (taken_ % 8) & 1) != 0) {
      timedOut_ = true;
      return Result::Nothing;
    }
    timedOut_ = false;
    if (taken_ == size_) return Result::Ended;
    byte = data_[taken_++];
    return Result::Byte;
  }
  bool allTaken() const { return taken_ == size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::uint8_t timeouts_;
  std::size_t taken_ = 0;
  bool timedOut_ = false;
};

// The keys the bytes promise, with Enter checked apart from the table.
std::vector<std::uint16_t> promisedKeys(const std::uint8_t* bytes, std::size_t size) {
  std::vector<std::uint16_t> keys;
  for (std::size_t i = 0; i < size; ++i) {
    bool lineEnd = bytes[i] == '\r' || bytes[i] == '\n';
    if (bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r') continue;
    keys.push_back(lineEnd ? vk::enter : virtualKeyFromByte(bytes[i]));
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t timeouts = data[0];
  const std::uint8_t flushes = data[1];
  const std::uint8_t* bytes = data + 2;
  const std::size_t count = size - 2;

  auto reader = std::make_unique<FuzzBytes>(bytes, count, timeouts);
  const FuzzBytes& source = *reader;
  KeySource keys(std::move(reader), [] { return 0; });
  std::vector<std::uint16_t> pressed;
  InputRecord record;
  std::uint32_t read = 0;
  bool releaseDue = false;
  std::uint16_t lastPressed = 0;
  while (keys.read(&record, 1, read)) {
    require(read == 1, "a read that took no record");
    require(record.eventType == keyEventType, "a record that is no key");
    if (record.keyDown) {
      require(!releaseDue, "a press before the release of the key before");
      pressed.push_back(record.virtualKeyCode);
      lastPressed = record.virtualKeyCode;
      releaseDue = (flushes >> (pressed.size() % 8) & 1) == 0;
      if (!releaseDue) keys.flush();
    } else {
      require(releaseDue && record.virtualKeyCode == lastPressed, "a release of a key not pressed");
      releaseDue = false;
    }
  }
  require(!releaseDue, "a key pressed and never released");
  require(source.allTaken() && keys.ended(), "the input ended before its last byte");
  require(pressed == promisedKeys(bytes, count), "the keys differ from the bytes");
  return 0;
}
