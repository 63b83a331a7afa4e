/*
 * Reads a G-code file in one pass, feeding each line to the line scan and, when verification is
 * on, to the verifier. ScannedLines sits between the LineReader and both consumers. It enforces
 * the line limit, stops at NUL bytes or at control bytes in a malformed line, and records the
 * first reason for stopping. The verifier pulls lines first; scanFile's loop drains the rest.
 */
#include "preflight/gcode/file_scan.h"

#include <cstring>

#include "platform/input_file.h"
#include "preflight/gcode/line_reader.h"
#include "preflight/gcode/line_scan.h"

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
      // At the end of input the byte limit marks a cut-off file. A long line being skipped is
      // itself the stopping line; otherwise the stop is on the next one.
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
    // Control bytes are looked for only after a line fails to parse, so a line that reads is never
    // checked for them.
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
    // Only the first stop is kept; later calls just answer false.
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
  if (request.verify != VerifyMode::off) {
    outcome.verification =
        verifyFile([&](std::string_view& line, bool& terminated) { return lines.next(line, terminated); },
                   request.verify, request.entries);
  }
  // The verification takes the lines it needs; the scan reads them all.
  std::string_view line;
  bool terminated = true;
  // Drains the lines the verifier did not take, or every line when verification is off.
  while (lines.next(line, terminated)) {}
  // A read error leaves readable false and the findings unset.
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
