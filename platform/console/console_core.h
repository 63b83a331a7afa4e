#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/console.h"
#include "platform/console/key_source.h"
#include "platform/console/screen_buffer.h"

namespace visor {

// What the consoles with a screen share. The front end writes into a cell
// buffer; the display is brought up to date at a bounded rate and before
// every wait, so millions of small writes cost a few dozen display updates
// a second and the final screen is exactly what the cells hold. Keys come
// from the backend's own input or, when standard input is a pipe or a
// file, from its bytes. A backend supplies presenting the rows, polling
// a key and its stop request.
class ConsoleCore : public Console {
 public:
  void clearScreen() override;
  void setCursorVisible(bool visible) override;
  void setTextAttribute(std::uint16_t value) override { screen_.currentAttribute = value; }
  void setCursorPosition(Coord position) override { screen_.cursor = position; }
  void write(const char* text, std::uint32_t count) override;
  bool pendingInputCount(std::uint32_t& count) override;
  bool readInput(InputRecord* records, std::uint32_t capacity, std::uint32_t& read) override;
  void flushInput() override;
  void waitForKey() override;
  // Watches for a stop request while it waits.
  void sleep(std::uint32_t milliseconds) override;
  bool inputEnded() override { return keys_.ended(); }
  void showProgress(int) override {}

 protected:
  // `pipedInput`: the bytes of standard input when it is not the console's
  // own; nullptr when the backend's pollKey gives the keys.
  explicit ConsoleCore(std::unique_ptr<ByteReader> pipedInput);

  ScreenBuffer& screen() { return screen_; }
  // Brings the display up to date now.
  void present();

  // Draws the rows of `screen` that changed and marks them drawn.
  virtual void presentRows(ScreenBuffer& screen) = 0;
  // Waits at most `timeoutMs` for a key of the backend's own input and
  // hands it to `keys`.
  virtual void pollKey(KeySource& keys, int timeoutMs) = 0;
  // Drops what the backend's own input holds unread.
  virtual void flushKeys() = 0;
  // The display's part of a clear and of showing the cursor.
  virtual void clearDisplay() {}
  virtual void showCursor(bool) {}
  // Whether the form can be seen; piped keys wait while it cannot.
  virtual bool formVisible() { return true; }

 private:
  void pollInput(KeySource& keys, int timeoutMs);

  ScreenBuffer screen_;
  std::unique_ptr<ByteReader> pipedInput_;
  KeySource keys_;
  unsigned writesSinceClockCheck_ = 0;
  std::chrono::steady_clock::time_point lastPresent_{};
};

}  // namespace visor
