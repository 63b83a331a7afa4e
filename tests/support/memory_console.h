#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/console/screen_buffer.h"

namespace visor {

// A console held in memory: tests script its input and read its cells back.
//
// The input script is a queue of reads. A batch is what one read returns;
// a pause stands for time passing, so keys queued before it count as typed
// early and are dropped by the next flush, while keys after it are typed
// later; a stop stands for an interruption arriving at that point.
class MemoryConsole : public Console {
 public:
  ScreenBuffer screen;
  std::string title;
  unsigned inputCodePage = 0;
  unsigned outputCodePage = 0;
  std::uint32_t clearedStyleBits = 0;
  bool outputMissing = false;
  int clears = 0;
  int keyWaits = 0;
  bool restored = false;
  std::size_t discardedRecords = 0;
  std::vector<std::uint32_t> sleeps;
  std::vector<ScreenBuffer> screensAtSleep;  // what a pause leaves on screen
  std::vector<std::pair<std::string, LineUse>> shownLines;
  std::vector<int> shownProgress;

  MemoryConsole() { visor::clearScreen(screen); }

  // Each character as a key press and its release, one record per read.
  void typeKeys(std::string_view keys);
  // Keys typed once the program waits for them: after a pause, so that the
  // flush before a prompt leaves them alone.
  void typeLater(std::string_view keys) {
    queuePause();
    typeKeys(keys);
  }
  void queueRecords(std::vector<InputRecord> batch);
  void queuePause();
  void queueStop(int exitCode);
  bool scriptDone() const { return script_.empty(); }

  void setTitle(std::string_view text) override { title = text; }
  void setCodePages(unsigned input, unsigned output) override;
  void lockWindowStyle(std::uint32_t clearedBits) override { clearedStyleBits = clearedBits; }
  bool outputAvailable() override { return !outputMissing; }
  void clearScreen() override;
  void setCursorVisible(bool visible) override { screen.cursorVisible = visible; }
  void setTextAttribute(std::uint16_t value) override { screen.currentAttribute = value; }
  void setCursorPosition(Coord position) override { screen.cursor = position; }
  void write(const char* text, std::uint32_t count) override { writeAtCursor(screen, text, count); }
  bool pendingInputCount(std::uint32_t& count) override;
  bool readInput(InputRecord* records, std::uint32_t capacity, std::uint32_t& read) override;
  void flushInput() override;
  void waitForKey() override;
  void sleep(std::uint32_t milliseconds) override {
    sleeps.push_back(milliseconds);
    screensAtSleep.push_back(screen);
  }
  bool inputEnded() override { return script_.empty(); }
  int stopRequest() override;
  void showLine(std::string_view text, LineUse use) override { shownLines.emplace_back(text, use); }
  void showProgress(int percent) override { shownProgress.push_back(percent); }
  void restore() override { restored = true; }

 private:
  struct Step {
    enum class Kind { Batch, Pause, Stop } kind;
    std::vector<InputRecord> records;
    int exitCode = 0;
  };
  std::deque<Step> script_;
};

}  // namespace visor
