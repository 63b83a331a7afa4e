#pragma once

#include <cstdint>
#include <memory>

#include "platform/console/console_core.h"

namespace visor {

// The Windows console: the changed rows go to it with WriteConsoleOutputA,
// and keys are its own input records.
class Win32Console final : public ConsoleCore {
 public:
  // nullptr when standard output is not a console. The console grows to
  // `formSize` where the screen allows.
  static std::unique_ptr<Win32Console> open(ConsoleSize formSize);
  ~Win32Console() override;
  Win32Console(const Win32Console&) = delete;
  Win32Console& operator=(const Win32Console&) = delete;

  void setTitle(std::string_view title) override;
  void setCodePages(unsigned input, unsigned output) override;
  void lockWindowStyle(std::uint32_t clearedBits) override;
  bool outputAvailable() override { return true; }
  int stopRequest() override;
  // The screen stays as it is after the run, closing line included.
  void showLine(std::string_view, LineUse) override {}
  void restore() override;

 private:
  explicit Win32Console(std::unique_ptr<ByteReader> pipedInput) : ConsoleCore(std::move(pipedInput)) {}
  void presentRows(ScreenBuffer& screen) override;
  void pollKey(KeySource& keys, int timeoutMs) override;
  void flushKeys() override;
  void clearDisplay() override;
  void showCursor(bool visible) override;

  void* output_ = nullptr;
  void* input_ = nullptr;
  bool active_ = false;
};

}  // namespace visor
