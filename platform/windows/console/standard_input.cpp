#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/console/key_source.h"
#include "platform/thread.h"

namespace visor {

namespace {

// What the reading thread and the main thread share. A byte is read only
// when the main thread asks for one, so no byte is taken from the input
// before it is wanted; a read that times out stays asked for, and its byte
// is the answer to the next request.
struct ReadSlot {
  std::mutex mutex;
  std::condition_variable changed;
  bool asked = false;
  bool answered = false;
  ByteReader::Result result = ByteReader::Result::Nothing;
  unsigned char byte = 0;
};

ByteReader::Result readOneByte(HANDLE input, bool isConsole, unsigned char& byte) {
  DWORD count = 0;
  if (ReadFile(input, &byte, 1, &count, nullptr)) {
    if (count == 1) return ByteReader::Result::Byte;
    // A console has no end; an empty read there is a Ctrl+C cutting it short.
    return isConsole ? ByteReader::Result::Nothing : ByteReader::Result::Ended;
  }
  // A pipe whose writer has gone, a closed or invalid handle: nothing more
  // will come. Only an aborted read may be tried again.
  return GetLastError() == ERROR_OPERATION_ABORTED ? ByteReader::Result::Nothing : ByteReader::Result::Ended;
}

void serveReads(HANDLE input, bool isConsole, const std::shared_ptr<ReadSlot>& slot) {
  for (;;) {
    {
      std::unique_lock lock(slot->mutex);
      slot->changed.wait(lock, [&] { return slot->asked && !slot->answered; });
    }
    unsigned char byte = 0;
    ByteReader::Result result = readOneByte(input, isConsole, byte);
    std::lock_guard lock(slot->mutex);
    slot->byte = byte;
    slot->result = result;
    slot->answered = true;
    slot->changed.notify_all();
  }
}

// ReadFile cannot wait with a time-out on a pipe, and under Wine a pipe
// cannot even be peeked at; a thread of its own does the waiting.
class Win32StandardInput final : public ByteReader {
 public:
  Result read(unsigned char& byte, int timeoutMs) override {
    if (ended_) return Result::Ended;
    std::unique_lock lock(slot_->mutex);
    if (!slot_->asked) {
      if (!started_ && !start()) {
        ended_ = true;
        return Result::Ended;
      }
      slot_->asked = true;
      slot_->changed.notify_all();
    }
    if (!slot_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return slot_->answered; }))
      return Result::Nothing;
    slot_->asked = false;
    slot_->answered = false;
    byte = slot_->byte;
    ended_ = slot_->result == Result::Ended;
    return slot_->result;
  }

 private:
  bool start() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    bool isConsole = GetConsoleMode(input, &mode) != 0;
    std::shared_ptr<ReadSlot> slot = slot_;
    started_ = !startDetachedThread([input, isConsole, slot] { serveReads(input, isConsole, slot); });
    return started_;
  }

  std::shared_ptr<ReadSlot> slot_ = std::make_shared<ReadSlot>();
  bool started_ = false;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<ByteReader> standardInputReader() { return std::make_unique<Win32StandardInput>(); }

}  // namespace visor
