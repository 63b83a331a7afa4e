#include "support/memory_console.h"

#include <algorithm>

#include "platform/console/key_codes.h"

namespace visor {

void MemoryConsole::typeKeys(std::string_view keys) {
  for (char key : keys) {
    std::uint16_t code = virtualKeyFromByte(static_cast<unsigned char>(key));
    queueRecords({InputRecord{keyEventType, true, code}});
    queueRecords({InputRecord{keyEventType, false, code}});
  }
}

void MemoryConsole::queueRecords(std::vector<InputRecord> batch) {
  script_.push_back(Step{Step::Kind::Batch, std::move(batch), 0});
}

void MemoryConsole::queuePause() { script_.push_back(Step{Step::Kind::Pause, {}, 0}); }

void MemoryConsole::queueStop(int exitCode) { script_.push_back(Step{Step::Kind::Stop, {}, exitCode}); }

void MemoryConsole::setCodePages(unsigned input, unsigned output) {
  inputCodePage = input;
  outputCodePage = output;
}

void MemoryConsole::clearScreen() {
  ++clears;
  visor::clearScreen(screen);
}

bool MemoryConsole::pendingInputCount(std::uint32_t& count) {
  count = 0;
  if (script_.empty()) return true;
  Step& front = script_.front();
  if (front.kind == Step::Kind::Pause) {
    script_.pop_front();  // time passes; the keys after the pause arrive
  } else if (front.kind == Step::Kind::Batch) {
    count = static_cast<std::uint32_t>(front.records.size());
  }
  return true;
}

bool MemoryConsole::readInput(InputRecord* records, std::uint32_t capacity, std::uint32_t& read) {
  read = 0;
  while (!script_.empty() && script_.front().kind == Step::Kind::Pause) script_.pop_front();
  if (script_.empty() || script_.front().kind != Step::Kind::Batch) return false;
  std::vector<InputRecord>& batch = script_.front().records;
  std::size_t taken = std::min<std::size_t>(capacity, batch.size());
  std::copy_n(batch.begin(), taken, records);
  read = static_cast<std::uint32_t>(taken);
  batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(taken));
  if (batch.empty()) script_.pop_front();
  return true;
}

void MemoryConsole::flushInput() {
  while (!script_.empty() && script_.front().kind == Step::Kind::Batch) {
    discardedRecords += script_.front().records.size();
    script_.pop_front();
  }
  if (!script_.empty() && script_.front().kind == Step::Kind::Pause) script_.pop_front();
}

void MemoryConsole::waitForKey() {
  ++keyWaits;
  InputRecord record;
  std::uint32_t read = 0;
  while (readInput(&record, 1, read) && !(record.eventType == keyEventType && record.keyDown)) {}
}

int MemoryConsole::stopRequest() {
  if (!script_.empty() && script_.front().kind == Step::Kind::Stop) return script_.front().exitCode;
  return 0;
}

}  // namespace visor
