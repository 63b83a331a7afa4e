#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/console_core.h"
#include "platform/process_console.h"

struct screen;

namespace visor {

// A terminal driven through curses, which shows the cells as a Windows
// console would; a window too small for the form shows how large it has to
// be instead.
class TerminalConsole final : public ConsoleCore {
 public:
  // nullptr when standard output is not a terminal that curses can drive.
  static std::unique_ptr<TerminalConsole> open(const FormScreen& form);
  ~TerminalConsole();

  void setTitle(std::string_view title) override;
  void setCodePages(unsigned, unsigned) override {}
  void lockWindowStyle(std::uint32_t) override {}
  bool outputAvailable() override { return true; }
  int stopRequest() override;
  void showLine(std::string_view text, LineUse use) override;
  void restore() override;

 private:
  TerminalConsole(const FormScreen& form, std::unique_ptr<ByteReader> pipedInput)
      : ConsoleCore(std::move(pipedInput)), form_(form) {}
  void presentRows(ScreenBuffer& screen) override;
  void pollKey(KeySource& keys, int timeoutMs) override;
  void flushKeys() override;
  void showCursor(bool visible) override;
  bool formVisible() override;
  void handleSignals();
  void handBack();
  void retakeWhenOurs();
  void redrawAll();
  void presentSizeMessage();
  bool tooSmall() const;

  FormScreen form_;
  ::screen* curses_ = nullptr;
  bool active_ = false;
  // Since a Ctrl-Z, until the terminal is ours again: nothing touches it.
  bool handedBack_ = false;
  std::chrono::steady_clock::time_point lastOwnerCheck_{};
  std::string resetBytes_;  // what leaves the screen as the shell had it
  bool showedSizeMessage_ = false;
  std::vector<std::string> keptLines_;
};

}  // namespace visor
