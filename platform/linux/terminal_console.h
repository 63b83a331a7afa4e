#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/console/byte_keys.h"
#include "platform/console.h"
#include "platform/console/key_queue.h"
#include "platform/console/screen_buffer.h"

struct screen;

namespace visor {

// A terminal driven through curses. The logic writes into a cell buffer as
// it would into a Windows console; the terminal is brought up to date at a
// bounded rate and before every wait for input, so millions of small writes
// cost a few dozen terminal updates a second and the final screen is
// exactly what the cells hold.
class TerminalConsole final : public Console {
 public:
  // nullptr when standard output is not a terminal that curses can drive.
  static std::unique_ptr<TerminalConsole> open();
  ~TerminalConsole();

  void setTitle(std::string_view) override {}
  void setCodePages(unsigned, unsigned) override {}
  void lockWindowStyle(std::uint32_t) override {}
  bool outputAvailable() override { return true; }
  void clearScreen() override;
  void setCursorVisible(bool visible) override;
  void setTextAttribute(std::uint16_t value) override { screen_.currentAttribute = value; }
  void setCursorPosition(Coord position) override { screen_.cursor = position; }
  void write(const char* text, std::uint32_t count) override;
  bool pendingInputCount(std::uint32_t& count) override;
  bool readInput(InputRecord* records, std::uint32_t capacity, std::uint32_t& read) override;
  void flushInput() override;
  void waitForKey() override;
  void sleep(std::uint32_t milliseconds) override;
  bool inputEnded() override;
  int stopRequest() override;
  void showLine(std::string_view text, LineUse use) override;
  void restore() override;

 private:
  TerminalConsole() = default;
  bool fetchKey(int timeoutMs);
  void handleSignals();
  void handBack();
  void retakeWhenOurs();
  void redrawAll();
  void present();
  void presentSizeMessage();
  bool tooSmall() const;

  ScreenBuffer screen_;
  KeyQueue keys_;
  std::unique_ptr<ByteKeys> pipedKeys_;  // when standard input is not the terminal
  ::screen* curses_ = nullptr;
  bool active_ = false;
  // Since a Ctrl-Z, until the terminal is ours again: nothing touches it.
  bool handedBack_ = false;
  long long lastOwnerCheckMs_ = 0;
  std::string resetBytes_;  // what leaves the screen as the shell had it
  bool showedSizeMessage_ = false;
  bool hungUp_ = false;
  unsigned writesSinceClockCheck_ = 0;
  long long lastPresentMs_ = 0;
  std::vector<std::string> keptLines_;
};

}  // namespace visor
