#include "preflight/verification/comparison.h"

#include <cstring>

#include "preflight/verification/program_run.h"

namespace visor::preflight {

namespace {

constexpr std::size_t maxSpeedsKept = 8;

// The tool's lines stay under 40 characters; a found line far longer is
// damage of its own, and keeping it would let the file decide the memory.
constexpr std::size_t maxKeptLength = 64;

FoundLine keep(std::uint64_t number, std::string_view text, bool terminated) {
  return {number, std::string(text.substr(0, maxKeptLength)), terminated};
}

// Takes the generator's lines as it makes them, each against the file's
// next line; says stop once the comparison is over.
class Comparison final : public LineSink {
 public:
  Comparison(const UserSettings& guess, std::span<const FoundLine> readAhead, const FoundLineSource& source)
      : readAhead_(readAhead), source_(source), xMovePrefix_(std::string("G1 F") + guess.speedText + " E") {}

  bool sendLine(const char* text, std::size_t length) override {
    const std::uint64_t number = ++programLines_;
    const std::string_view programLine(text, length);
    const std::string_view expected = programLine.substr(0, programLine.size() - 1);
    if (pendingGap_) {
      settleGap(expected);
      return false;
    }
    std::string_view line;
    bool terminated = true;
    if (!nextFound(line, terminated)) {
      // The file ends before the program does.
      pass_.differing = {number, "", false};
      differingExpected_ = expected;
      pass_.gap = ComparisonPass::Gap::missing;
      return false;
    }
    const void* z = std::memchr(expected.data(), 'Z', expected.size());
    if (terminated && line == expected) {
      if (z != nullptr) {
        keepHeight(number, line, expected, z, true);
      } else if (expected.starts_with(xMovePrefix_)) {
        tallySpeed(number, line, expected.substr(4, xMovePrefix_.size() - 6));
      }
      return true;
    }
    if (terminated && z != nullptr && keepHeight(number, line, expected, z, false)) return true;
    if (terminated && expected.starts_with(xMovePrefix_) && line.starts_with("G1 F")) {
      // Only the speed text may differ.
      const std::size_t end = line.find(' ', 4);
      if (end != std::string_view::npos && end - 4 <= maxKeptLength &&
          line.substr(end) == expected.substr(xMovePrefix_.size() - 2)) {
        tallySpeed(number, line, line.substr(4, end - 4));
        return true;
      }
    }
    pass_.differing = keep(number, line, terminated);
    differingExpected_ = expected;
    pendingGap_ = true;
    return true;
  }

  // After the program's last line: the file should end too.
  void finish() {
    if (pendingGap_) {
      settleGap({});
      return;
    }
    std::string_view line;
    bool terminated = true;
    if (nextFound(line, terminated)) {
      pass_.differing = keep(programLines_ + 1, line, terminated);
      pass_.gap = ComparisonPass::Gap::extra;
    }
  }

  ComparisonPass& result() { return pass_; }

 private:
  bool nextFound(std::string_view& line, bool& terminated) {
    if (readAhead_.empty()) return source_(line, terminated);
    line = readAhead_.front().text;
    terminated = readAhead_.front().terminated;
    readAhead_ = readAhead_.subspan(1);
    return true;
  }

  // A height line differing at most in its Z value is kept; false when
  // more differs.
  bool keepHeight(std::uint64_t number, std::string_view line, std::string_view expected, const void* z, bool same) {
    const auto heightAt = static_cast<std::size_t>(static_cast<const char*>(z) - expected.data()) + 1;
    if (!same && (line.size() > maxKeptLength || !line.starts_with(expected.substr(0, heightAt)))) {
      return false;
    }
    pass_.heights.push_back({keep(number, line, true), heightAt, same});
    return true;
  }

  void tallySpeed(std::uint64_t number, std::string_view line, std::string_view speed) {
    for (SpeedSeen& seen : pass_.speeds) {
      if (seen.text == speed) {
        ++seen.count;
        return;
      }
    }
    if (pass_.speeds.size() < maxSpeedsKept) {
      pass_.speeds.push_back({std::string(speed), 1, keep(number, line, true)});
    } else if (pass_.otherSpeedsCount++ == 0) {
      pass_.otherSpeedsFirst = keep(number, line, true);
    }
  }

  // Whether the differing line N is one missing from the file (the file's
  // line N is the program's line N + 1) or one added to it (the file's
  // line N + 1 is the program's line N).
  void settleGap(std::string_view nextExpected) {
    if (pass_.differing.terminated && !nextExpected.empty() && pass_.differing.text == nextExpected) {
      pass_.gap = ComparisonPass::Gap::missing;
      return;
    }
    std::string_view line;
    bool terminated = true;
    if (nextFound(line, terminated) && terminated && line == differingExpected_) {
      pass_.gap = ComparisonPass::Gap::extra;
    }
  }

  std::span<const FoundLine> readAhead_;
  const FoundLineSource& source_;
  const std::string xMovePrefix_;
  ComparisonPass pass_;
  // The program's line where the file first differs, under the first
  // guess; empty past the program's end.
  std::string differingExpected_;
  bool pendingGap_ = false;
  std::uint64_t programLines_ = 0;
};

}  // namespace

ComparisonPass compareWithProgram(const UserSettings& guess, float calibration, std::span<const FoundLine> readAhead,
                                  const FoundLineSource& nextFoundLine) {
  Comparison comparison(guess, readAhead, nextFoundLine);
  if (runProgramAhead(guess, calibration, comparison)) comparison.finish();
  return std::move(comparison.result());
}

}  // namespace visor::preflight
