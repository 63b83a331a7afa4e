#pragma once

#include <cstdint>
#include <memory>

#include "platform/console.h"
#include "platform/console/piped_keys.h"
#include "platform/console/screen_buffer.h"

namespace visor {

// The Windows console. The logic writes into a cell buffer; the console
// gets the changed rows with WriteConsoleOutputA at a bounded rate and
// before every wait, so millions of small writes cost a few dozen console
// calls a second and the final screen is exactly what the cells hold.
// Keys are the console's own input records, or bytes when standard input
// is a pipe or a file.
class Win32Console final : public Console {
 public:
  // nullptr when standard output is not a console.
  static std::unique_ptr<Win32Console> open();
  ~Win32Console() override;
  Win32Console(const Win32Console&) = delete;
  Win32Console& operator=(const Win32Console&) = delete;

  void setTitle(std::string_view title) override;
  void setCodePages(unsigned input, unsigned output) override;
  void lockWindowStyle(std::uint32_t clearedBits) override;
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
  bool inputEnded() override { return pipedKeys_ && pipedKeys_->ended(); }
  int stopRequest() override;
  // The screen stays as it is after the run, closing line included.
  void showLine(std::string_view, LineUse) override {}
  void restore() override;

 private:
  Win32Console() = default;
  void present();

  void* output_ = nullptr;
  void* input_ = nullptr;
  std::unique_ptr<PipedKeys> pipedKeys_;  // when standard input is not the console
  ScreenBuffer screen_;
  std::uint32_t originalInputMode_ = 0;
  bool inputModeChanged_ = false;
  std::uint32_t originalCursorSize_ = 25;
  bool originalCursorVisible_ = true;
  std::uint64_t lastPresentMs_ = 0;
  bool active_ = false;
};

}  // namespace visor
