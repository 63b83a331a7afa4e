#include "preflight/verification/program_run.h"

#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "generator/generator.h"

namespace visor::preflight {

namespace {

// Large enough that handing a block over is rare next to making its lines.
constexpr std::size_t blockBytes = std::size_t{1} << 18;
constexpr std::size_t blockCount = 4;

// A ring of blocks between the generator's thread, which fills block
// `produced % blockCount`, and the taker's, which reads the full ones
// from `consumed` on: the two never touch the same block.
class BlockRing final : public LineSink {
 public:
  BlockRing() {
    for (std::string& block : blocks_) block.reserve(blockBytes);
  }

  // On the generator's thread.
  bool sendLine(const char* text, std::size_t length) override {
    std::string& block = blocks_[produced_ % blockCount];
    block.append(text, length);
    if (block.size() + GcodeLine::capacity <= blockBytes) return true;
    std::unique_lock lock(mutex_);
    ++produced_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return produced_ - consumed_ < blockCount || stopped_; });
    blocks_[produced_ % blockCount].clear();
    return !stopped_;
  }

  void end() {
    const std::lock_guard lock(mutex_);
    ++produced_;
    ended_ = true;
    changed_.notify_all();
  }

  // On the taker's thread: every line to `sink` until the end or its stop.
  bool feed(LineSink& sink) {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return consumed_ < produced_ || ended_; });
        if (consumed_ == produced_) return true;
      }
      // Read through a copy of the block's place and size: the string
      // beside it, which the generator appends to, may share its cache line.
      const std::string_view block = blocks_[consumed_ % blockCount];
      for (std::size_t at = 0; at < block.size();) {
        const auto* end = static_cast<const char*>(std::memchr(block.data() + at, '\n', block.size() - at));
        const std::size_t length = static_cast<std::size_t>(end - block.data()) + 1 - at;
        if (!sink.sendLine(block.data() + at, length)) return false;
        at += length;
      }
      const std::lock_guard lock(mutex_);
      ++consumed_;
      changed_.notify_all();
    }
  }

  void stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  std::array<std::string, blockCount> blocks_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t produced_ = 0;
  std::size_t consumed_ = 0;
  bool ended_ = false;
  bool stopped_ = false;
};

}  // namespace

bool runProgram(const UserSettings& settings, float calibration, LineSink& sink) {
  Generator generator = makeGenerator(settings, sink);
  generator.state.z = calibration;
  generateProgram(generator);
  return !generator.stopped;
}

bool runProgramAhead(const UserSettings& settings, float calibration, LineSink& sink) {
  BlockRing ring;
  std::thread generator([&] {
    runProgram(settings, calibration, ring);
    ring.end();
  });
  const bool complete = ring.feed(sink);
  ring.stop();
  generator.join();
  return complete;
}

}  // namespace visor::preflight
