#pragma once

#include "platform/console.h"
#include "platform/console/key_source.h"

namespace visor {

// For output that is not a screen: no escape sequences, only the lines a
// user needs, each printed as it is shown; keys come from standard input.
// The platform supplies the input, the stop requests and whether standard
// output exists at all. Progress is a line every ten percent, or on a
// terminal one line redrawn in place.
class PlainConsole final : public Console {
 public:
  enum class Progress { Lines, Redrawn };
  PlainConsole(std::unique_ptr<ByteReader> input, int (*stopSource)(), bool (*outputProbe)(), Progress progress)
      : keys_(std::move(input), stopSource),
        stopRequest_(stopSource),
        outputAvailable_(outputProbe),
        progress_(progress) {}

  void setTitle(std::string_view) override {}
  void setCodePages(unsigned, unsigned) override {}
  void lockWindowStyle(std::uint32_t) override {}
  bool outputAvailable() override { return outputAvailable_(); }
  void clearScreen() override {}
  void setCursorVisible(bool) override {}
  void setTextAttribute(std::uint16_t) override {}
  void setCursorPosition(Coord) override {}
  void write(const char*, std::uint32_t) override {}
  bool pendingInputCount(std::uint32_t& count) override {
    count = keys_.pending();
    return true;
  }
  bool readInput(InputRecord* records, std::uint32_t capacity, std::uint32_t& read) override {
    return keys_.read(records, capacity, read);
  }
  void flushInput() override { keys_.flush(); }
  void waitForKey() override { keys_.waitForPress(); }
  // Nobody watches a pause here.
  void sleep(std::uint32_t) override {}
  bool inputEnded() override { return keys_.ended(); }
  int stopRequest() override { return stopRequest_(); }
  void showLine(std::string_view text, LineUse use) override;
  void showProgress(int percent) override;
  // Ends a progress line still being redrawn.
  void restore() override;

 private:
  void endProgressLine();

  KeySource keys_;
  int (*stopRequest_)();
  bool (*outputAvailable_)();
  Progress progress_;
  int progressShown_ = 0;  // the last percentage printed
  bool progressLineOpen_ = false;
};

}  // namespace visor
