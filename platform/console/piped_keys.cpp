/*
 * Fills a key queue from piped bytes only when it is empty, in 50 ms looks, and hands records out
 * one per read until the bytes end or a stop is asked for.
 */
#include "platform/console/piped_keys.h"

namespace visor {

namespace {

constexpr int waitSliceMs = 50;

}  // namespace

void PipedKeys::fetchKey(int timeoutMs) {
  std::uint16_t code = 0;
  if (bytes_.poll(code, timeoutMs) == ByteKeys::Poll::Key) keys_.pushKey(code);
}

std::uint32_t PipedKeys::pendingCount() {
  if (keys_.records.empty()) fetchKey(waitSliceMs);
  return static_cast<std::uint32_t>(keys_.records.size());
}

bool PipedKeys::read(InputRecord* records, std::uint32_t capacity, std::uint32_t& read) {
  while (keys_.records.empty()) {
    if (bytes_.ended() || stopRequest_() != 0) {
      read = 0;
      return false;
    }
    fetchKey(waitSliceMs);
  }
  return keys_.takeOne(records, capacity, read);
}

void PipedKeys::waitForKeyPress() {
  InputRecord record;
  std::uint32_t count = 0;
  // Any key-up record, such as the release of an earlier key, is skipped.
  while (read(&record, 1, count) && !record.keyDown) {
  }
}

}  // namespace visor
