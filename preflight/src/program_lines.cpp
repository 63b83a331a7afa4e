/*
 * Runs the generator on a worker thread that fills string blocks and queues them as full, while
 * the reader takes them, splits them at "\n" and returns them to a pool of empty ones. One mutex
 * guards both queues and the ended and stopped flags, and changed_ wakes either side. The
 * destructor sets stopped, so a generator waiting for an empty block or between blocks gives up
 * before the join.
 */
#include "program_lines.h"

#include <cstring>

#include "generator/gcode_line.h"
#include "program_run.h"

namespace visor::preflight {

namespace {

// Large enough that handing a block over is rare next to making its lines.
constexpr std::size_t kBlockBytes = std::size_t{1} << 18;
constexpr std::size_t kBlocks = 4;

}  // namespace

ProgramLines::ProgramLines(const UserSettings& settings, float calibration) {
  // One block less than kBlocks goes to the pool; the block the generator fills makes up the rest.
  for (std::size_t i = 0; i + 1 < kBlocks; ++i) {
    empty_.emplace_back();
    empty_.back().reserve(kBlockBytes);
  }
  generator_ = std::thread([this, settings, calibration] { produce(settings, calibration); });
}

ProgramLines::~ProgramLines() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
  generator_.join();
}

void ProgramLines::produce(const UserSettings& settings, float calibration) {
  std::string block;
  block.reserve(kBlockBytes);
  bool going = true;
  runProgram(settings, calibration, [&](std::uint64_t, std::string_view line) {
    block.append(line);
    // Hands over once another line of up to GcodeLine::capacity might not fit, so a block stays
    // within kBlockBytes.
    if (block.size() + GcodeLine::capacity > kBlockBytes) {
      handOver(block);
      const std::lock_guard lock(mutex_);
      going = !stopped_;
    }
    return going;
  });
  handOver(block);
  {
    const std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}

void ProgramLines::handOver(std::string& block) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !empty_.empty() || stopped_; });
  if (stopped_) {
    block.clear();
    return;
  }
  full_.push_back(std::move(block));
  block = std::move(empty_.back());
  empty_.pop_back();
  block.clear();
  lock.unlock();
  changed_.notify_all();
}

bool ProgramLines::next(std::string_view& line) {
  if (readAt_ == reading_.size()) {
    std::unique_lock lock(mutex_);
    if (reading_.capacity() != 0) empty_.push_back(std::move(reading_));
    changed_.notify_all();
    changed_.wait(lock, [this] { return !full_.empty() || ended_; });
    if (full_.empty()) return false;
    reading_ = std::move(full_.front());
    full_.pop_front();
    readAt_ = 0;
    // An empty block is the last handover of a generator that had nothing left to send.
    if (reading_.empty()) return false;
  }
  const char* start = reading_.data() + readAt_;
  const auto* end = static_cast<const char*>(std::memchr(start, '\n', reading_.size() - readAt_));
  const std::size_t length = static_cast<std::size_t>(end - start) + 1;
  line = std::string_view(start, length);
  readAt_ += length;
  return true;
}

}  // namespace visor::preflight
