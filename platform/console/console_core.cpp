/*
 * Keeps the screen in a cell buffer and hands it to the backend's presentRows at most about every
 * 16 ms during writes, and before every input count, read, key wait and sleep, so the display
 * matches the cells whenever the program waits. Keys reach a KeySource through pollInput, from the
 * backend's pollKey or from piped bytes.
 */
#include "platform/console/console_core.h"

#include <algorithm>
#include <thread>

namespace visor {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds presentInterval{16};
constexpr std::chrono::milliseconds sleepSlice{50};

}  // namespace

ConsoleCore::ConsoleCore(std::unique_ptr<ByteReader> pipedInput)
    : pipedInput_(std::move(pipedInput)),
      keys_([this](KeySource& keys, int timeoutMs) { pollInput(keys, timeoutMs); }, [this] { return stopRequest(); }) {
  visor::clearScreen(screen_);
}

void ConsoleCore::clearScreen() {
  visor::clearScreen(screen_);
  clearDisplay();
}

void ConsoleCore::setCursorVisible(bool visible) {
  screen_.cursorVisible = visible;
  showCursor(visible);
}

void ConsoleCore::write(const char* text, std::uint32_t count) {
  writeAtCursor(screen_, text, count);
  // Every line written is echoed by one write: the clock is read only
  // every so many.
  if (++writesSinceClockCheck_ < 64) return;
  writesSinceClockCheck_ = 0;
  if (Clock::now() - lastPresent_ >= presentInterval) present();
}

void ConsoleCore::present() {
  lastPresent_ = Clock::now();
  presentRows(screen_);
}

void ConsoleCore::pollInput(KeySource& keys, int timeoutMs) {
  if (!pipedInput_) {
    pollKey(keys, timeoutMs);
  } else if (formVisible()) {
    keys.pollBytes(*pipedInput_, timeoutMs);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
  }
}

bool ConsoleCore::pendingInputCount(std::uint32_t& count) {
  present();
  count = keys_.pending();
  return true;
}

bool ConsoleCore::readInput(InputRecord* records, std::uint32_t capacity, std::uint32_t& read) {
  present();
  return keys_.read(records, capacity, read);
}

void ConsoleCore::flushInput() {
  keys_.flush();
  // With piped input only the queued records are dropped; unread bytes stay.
  if (!pipedInput_) flushKeys();
}

void ConsoleCore::waitForKey() {
  present();
  keys_.waitForPress();
}

void ConsoleCore::sleep(std::uint32_t milliseconds) {
  present();
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
  // Sleeps in slices of at most 50 ms, so a stop request ends the wait within one slice.
  for (Clock::time_point now = Clock::now(); now < end && stopRequest() == 0; now = Clock::now())
    std::this_thread::sleep_for(std::min<Clock::duration>(end - now, sleepSlice));
}

}  // namespace visor
