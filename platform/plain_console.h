#pragma once

#include "platform/byte_keys.h"
#include "platform/console.h"
#include "platform/key_queue.h"

namespace visor {

// For output that is not a screen: no escape sequences, only the lines a
// user needs, each printed as it is shown; keys come from standard input.
class PlainConsole final : public Console {
 public:
  void setTitle(std::string_view) override {}
  void setCodePages(unsigned, unsigned) override {}
  void lockWindowStyle(std::uint32_t) override {}
  bool outputAvailable() override;
  void clearScreen() override {}
  void setCursorVisible(bool) override {}
  void setTextAttribute(std::uint16_t) override {}
  void setCursorPosition(Coord) override {}
  void write(const char*, std::uint32_t) override {}
  bool pendingInputCount(std::uint32_t& count) override;
  bool readInput(InputRecord* records, std::uint32_t capacity, std::uint32_t& read) override;
  void flushInput() override { keys_.records.clear(); }
  void waitForKey() override;
  // Nobody watches a pause here.
  void sleep(std::uint32_t) override {}
  bool inputEnded() override { return keys_.records.empty() && bytes_.ended(); }
  int stopRequest() override;
  void showLine(std::string_view text, LineUse use) override;
  void restore() override {}

 private:
  bool fetchKey(int timeoutMs);

  ByteKeys bytes_;
  KeyQueue keys_;
};

}  // namespace visor
