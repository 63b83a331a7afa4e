#include "file_scan.h"

#include <cstring>
#include <vector>

#include "common/entry_rules.h"
#include "line_reader.h"
#include "line_scan.h"
#include "output_comparison.h"
#include "platform/input_file.h"
#include "program_run.h"
#include "tool_start.h"

namespace visor::preflight {

namespace {

// Closes the file however the scan leaves.
struct OpenInput {
  InputFile file;
  ~OpenInput() { closeInput(file); }
};

bool isControlByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t' && c != '\r' && c != '\f' && c != '\v') || byte == 0x7f;
}

// The file's lines one at a time, each scanned as it passes. Stops at
// bytes that are not text and past the limits of any file of this kind.
class ScannedLines {
 public:
  ScannedLines(LineReader& reader, LineScan& state, std::uint64_t maxLines)
      : reader_(reader), state_(state), maxLines_(maxLines) {}

  bool next(std::string_view& line, bool& terminated) {
    if (stopped_ || !reader_.next(line)) {
      if (reader_.pastByteLimit()) {
        const bool lineBegun = reader_.skippingLongLine();
        stop(ReadingStop::tooManyBytes, state_.lineNumber + (lineBegun ? 0 : 1));
      }
      return false;
    }
    if (state_.lineNumber >= maxLines_) {
      return stop(ReadingStop::tooManyLines, state_.lineNumber + 1);
    }
    if (std::memchr(line.data(), '\0', line.size()) != nullptr) {
      return stop(ReadingStop::notText, state_.lineNumber + 1);
    }
    const std::uint64_t malformedBefore = state_.result.malformedCount;
    takeLine(state_, line, reader_.lineTooLong());
    if (state_.result.malformedCount != malformedBefore) {
      // A line that does not read may be binary: control bytes say so.
      for (const char c : line) {
        if (isControlByte(c)) return stop(ReadingStop::notText, state_.lineNumber, c);
      }
    }
    terminated = !reader_.lastLineUnterminated();
    return true;
  }

 private:
  bool stop(ReadingStop why, std::uint64_t lineNumber, char byte = '\0') {
    if (!stopped_) {
      stopped_ = true;
      state_.result.stop = why;
      state_.result.stopLine = lineNumber;
      state_.result.stopByte = static_cast<unsigned char>(byte);
    }
    return false;
  }

  LineReader& reader_;
  LineScan& state_;
  std::uint64_t maxLines_;
  bool stopped_ = false;
};

// The first lines are kept for the start's shapes and the comparison,
// which take no line near this long; a longer one is kept cut, ending in a
// "\n" that no line read holds, so that it still matches nothing and a
// line of a mebibyte costs no memory.
constexpr std::size_t kFirstLineKept = 256;

std::string keptFirstLine(std::string_view line) {
  if (line.size() <= kFirstLineKept) return std::string(line);
  std::string cut(line.substr(0, kFirstLineKept));
  cut += '\n';
  return cut;
}

// Verifies while the lines pass: the first few are read ahead to tell
// whether the file is visor's and for which entries.
Verification scanAndVerify(ScannedLines& lines, const ScanRequest& request) {
  std::vector<std::string> firstLines;
  std::vector<bool> firstTerminated;
  std::string_view line;
  bool terminated = true;
  if (request.verify != VerifyMode::off) {
    while (firstLines.size() < startLines && lines.next(line, terminated)) {
      firstLines.push_back(keptFirstLine(line));
      firstTerminated.push_back(terminated);
    }
  }

  Verification verification;
  UserSettings guess = request.entries;
  const ToolStart start = readToolStart(firstLines);
  if (request.verify == VerifyMode::automatic) {
    if (!start.isTool()) verification.outcome = Verification::Outcome::notToolOutput;
    setEntry(guess.calibrationText, start.calibration);
    setEntry(guess.temperatureText, start.temperature);
    setEntry(guess.speedText, start.speed);
  }
  if (request.verify == VerifyMode::off || verification.outcome == Verification::Outcome::notToolOutput) {
    while (lines.next(line, terminated)) {}
    return verification;
  }

  std::size_t replayed = 0;
  const FoundLineSource source = [&](std::string_view& found, bool& foundTerminated) {
    if (replayed < firstLines.size()) {
      found = firstLines[replayed];
      foundTerminated = firstTerminated[replayed];
      ++replayed;
      return true;
    }
    return lines.next(found, foundTerminated);
  };
  const float guessCalibration = calibratingPoint(guess.calibrationText);
  const ComparisonPass pass = compareWithProgram(guess, guessCalibration, source);
  while (source(line, terminated)) {}
  verification = settleVerification(pass, guess, guessCalibration, request.verify == VerifyMode::given);
  if (start.temperaturesDiffer && verification.outcome == Verification::Outcome::differs &&
      verification.found.number <= 4) {
    verification.note =
        "lines 3 and 4 carry different temperatures; visor writes the same text on both, so "
        "either may be the damaged one";
  }
  return verification;
}

}  // namespace

FileScan scanFile(const std::string& path, const ScanRequest& request) {
  FileScan outcome;
  OpenInput input;
  if (const std::error_code error = openInput(path, input.file)) {
    outcome.error = error.message();
    return outcome;
  }
  const std::uint64_t fileSize = input.file.size;

  LineReader::BlockHook onBlock;
  if (request.progress) {
    onBlock = [&](std::uint64_t bytesRead) { request.progress(bytesRead, fileSize); };
  }
  LineReader reader(input.file, std::size_t{1} << 20, request.maxBytes, onBlock);
  LineScan state;
  state.sink = request.sink;
  state.volume = request.volume;
  ScannedLines lines(reader, state, request.maxLines);
  outcome.verification = scanAndVerify(lines, request);
  if (reader.readError()) {
    outcome.error = reader.readError().message();
    return outcome;
  }
  state.result.lastLineUnterminated = reader.lastLineUnterminated();
  state.result.bytes = reader.bytesRead();
  outcome.findings = finishScan(state);
  outcome.readable = true;
  return outcome;
}

}  // namespace visor::preflight
