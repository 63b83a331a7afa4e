#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/user_settings.h"

namespace visor::preflight {

// The generator's lines for a set of entries, made on a thread of its own
// a few blocks ahead of the reader, so that comparing a file with them
// costs little more time than reading it. Memory: a few blocks, whatever
// the program's length.
class ProgramLines {
 public:
  ProgramLines(const UserSettings& settings, float calibration);
  ~ProgramLines();  // stops the generator where it is
  ProgramLines(const ProgramLines&) = delete;
  ProgramLines& operator=(const ProgramLines&) = delete;

  // The next line, "\n" included, valid until the next call; false after
  // the last.
  bool next(std::string_view& line);

 private:
  void produce(const UserSettings& settings, float calibration);
  void handOver(std::string& block);  // on the generator's thread

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> full_;
  std::vector<std::string> empty_;
  bool ended_ = false;    // the generator has handed over its last block
  bool stopped_ = false;  // the reader wants no more

  std::string reading_;
  std::size_t readAt_ = 0;
  std::thread generator_;
};

}  // namespace visor::preflight
