/*
 * Queues input records for the form, filled by a poll callback and handed out one per read, with
 * 50 ms looks while the queue is empty; each key from bytes or pushKey becomes a press followed by
 * its release.
 */
#include "platform/console/key_source.h"

#include "platform/console/key_codes.h"

namespace visor {

namespace {

constexpr int waitSliceMs = 50;

}  // namespace

std::optional<std::uint16_t> keyOfByte(unsigned char byte, bool& afterCarriageReturn) {
  bool lineFeedAfterReturn = afterCarriageReturn && byte == '\n';
  afterCarriageReturn = byte == '\r';
  if (lineFeedAfterReturn) return std::nullopt;
  return virtualKeyFromByte(byte);
}

KeySource::KeySource(Poll poll, std::function<int()> stopRequest)
    : poll_(std::move(poll)), stopRequest_(std::move(stopRequest)) {}

// The reader moves into a shared_ptr so that the lambda holding it can be copied, which
// std::function requires of its callables.
KeySource::KeySource(std::unique_ptr<ByteReader> input, std::function<int()> stopRequest)
    : KeySource([bytes = std::shared_ptr<ByteReader>(std::move(input))](
                    KeySource& keys, int timeoutMs) { keys.pollBytes(*bytes, timeoutMs); },
                std::move(stopRequest)) {}

void KeySource::pushKey(std::uint16_t virtualKeyCode) {
  records_.push_back(InputRecord{keyEventType, true, virtualKeyCode});
  records_.push_back(InputRecord{keyEventType, false, virtualKeyCode});
}

void KeySource::pollBytes(ByteReader& input, int timeoutMs) {
  unsigned char byte = 0;
  switch (input.read(byte, timeoutMs)) {
    case ByteReader::Result::Nothing: return;
    case ByteReader::Result::Ended: endInput(); return;
    case ByteReader::Result::Byte: break;
  }
  if (std::optional<std::uint16_t> key = keyOfByte(byte, afterCarriageReturn_)) pushKey(*key);
}

void KeySource::look(int timeoutMs) {
  if (!ended_) poll_(*this, timeoutMs);
}

std::uint32_t KeySource::pending() {
  if (records_.empty()) look(waitSliceMs);
  return static_cast<std::uint32_t>(records_.size());
}

bool KeySource::read(InputRecord* records, std::uint32_t capacity, std::uint32_t& read) {
  read = 0;
  while (records_.empty()) {
    // The end and a stop are checked only while the queue is empty, so records already queued are
    // still handed out after either.
    if (ended_ || stopRequest_() != 0) return false;
    look(waitSliceMs);
  }
  if (capacity == 0) return false;
  records[0] = records_.front();
  records_.pop_front();
  read = 1;
  return true;
}

void KeySource::waitForPress() {
  InputRecord record;
  std::uint32_t count = 0;
  // Records that are not key presses, such as the release left over from an earlier key, are
  // skipped.
  while (read(&record, 1, count) && !(record.eventType == keyEventType && record.keyDown)) {}
}

}  // namespace visor
