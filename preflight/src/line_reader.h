#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace visor::inspect {

// Splits what a file descriptor delivers into lines, reading large blocks
// into one buffer that is reused, so a line costs no allocation. A line
// longer than the buffer is handed out cut at the buffer's size, marked
// too long, and the rest of it skipped.
class LineReader {
 public:
  explicit LineReader(int fd, std::size_t bufferSize = std::size_t{1} << 20);

  // The next line without its "\n"; valid until the next call. False at
  // the end of the input or after a read error.
  bool next(std::string_view& line);

  bool lineTooLong() const { return tooLong_; }
  bool lastLineUnterminated() const { return unterminated_; }
  std::uint64_t bytesRead() const { return bytesRead_; }
  int readError() const { return error_; }  // errno of a failed read, or 0

 private:
  bool fill();  // false once nothing more can be read

  int fd_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first byte not yet handed out
  std::size_t end_ = 0;    // one past the last byte read
  std::uint64_t bytesRead_ = 0;
  bool atEnd_ = false;
  bool tooLong_ = false;
  bool skippingRest_ = false;  // of a line that was too long
  bool unterminated_ = false;
  int error_ = 0;
};

}  // namespace visor::inspect
