#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/input_file.h"

namespace visor::preflight {

// Splits what an input file delivers into lines, reading large blocks
// into one buffer that is reused, so a line costs no allocation. A line
// longer than the buffer is handed out cut at the buffer's size, marked
// too long, and the rest of it skipped.
class LineReader {
 public:
  // Told the bytes read so far after every block, also while the rest of
  // a long line is skipped, so that a file without line ends shows progress.
  using BlockHook = std::function<void(std::uint64_t bytesRead)>;

  // Reading stops, as at the end, once more than `byteLimit` bytes came.
  explicit LineReader(InputFile& input, std::size_t bufferSize = std::size_t{1} << 20,
                      std::uint64_t byteLimit = UINT64_MAX, BlockHook onBlock = {});

  // The next line without its "\n"; valid until the next call. False at
  // the end of the input, after a read error or past the byte limit.
  bool next(std::string_view& line);

  bool lineTooLong() const { return tooLong_; }
  bool lastLineUnterminated() const { return unterminated_; }
  std::uint64_t bytesRead() const { return bytesRead_; }
  std::error_code readError() const { return error_; }
  bool pastByteLimit() const { return pastLimit_; }
  // In the middle of a line too long for the buffer, its rest being skipped.
  bool skippingLongLine() const { return skippingRest_; }

 private:
  bool fill();  // false once nothing more can be read

  InputFile& input_;
  std::vector<char> buffer_;
  std::uint64_t byteLimit_;
  BlockHook onBlock_;
  std::size_t begin_ = 0;  // first byte not yet handed out
  std::size_t end_ = 0;    // one past the last byte read
  std::uint64_t bytesRead_ = 0;
  bool atEnd_ = false;
  bool tooLong_ = false;
  bool skippingRest_ = false;  // of a line that was too long
  bool unterminated_ = false;
  bool pastLimit_ = false;
  std::error_code error_;
};

}  // namespace visor::preflight
