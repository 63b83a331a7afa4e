#pragma once

#include <chrono>
#include <cstdint>

namespace visor::preflight {

// A percentage (or, of a source of unknown size, the mebibytes read) on
// standard error, redrawn in place, for a read that takes longer than a
// moment; silent when standard error is not a terminal.
class ProgressLine {
 public:
  explicit ProgressLine(bool enabled);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void update(std::uint64_t done, std::uint64_t total);
  void clear();  // leaves the line blank again

 private:
  bool enabled_;
  bool shown_ = false;
  std::uint64_t lastFigure_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace visor::preflight
