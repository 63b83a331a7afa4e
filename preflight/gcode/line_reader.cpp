/*
 * Hands out lines as views into one reused buffer: next() searches the unread bytes between begin_
 * and end_ for a newline and calls fill() only when there is none. fill() moves the unread part to
 * the front, reads after it, counts the bytes and calls the hook. A line that fills the whole
 * buffer is handed out cut, and skippingRest_ then drops bytes until the next newline.
 */
#include "preflight/gcode/line_reader.h"

#include <cstring>
#include <utility>

namespace visor::preflight {

LineReader::LineReader(InputFile& input, std::size_t bufferSize, std::uint64_t byteLimit, BlockHook onBlock)
    : input_(input), buffer_(bufferSize), byteLimit_(byteLimit), onBlock_(std::move(onBlock)) {}

bool LineReader::fill() {
  if (atEnd_) return false;
  if (begin_ > 0) {
    // Moving the partial line to the front is what ends the validity of views handed out earlier.
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  std::size_t got = 0;
  error_ = readInput(input_, buffer_.data() + end_, buffer_.size() - end_, got);
  // No bytes ends the reading, also after an error, which stays kept in error_.
  if (got == 0) {
    atEnd_ = true;
    return false;
  }
  end_ += got;
  bytesRead_ += got;
  if (onBlock_) onBlock_(bytesRead_);
  // Checked after counting, so no line from the block that crossed the limit is handed out.
  if (bytesRead_ > byteLimit_) {
    pastLimit_ = true;
    atEnd_ = true;
    return false;
  }
  return true;
}

bool LineReader::next(std::string_view& line) {
  tooLong_ = false;
  for (;;) {
    char* const start = buffer_.data() + begin_;
    const std::size_t available = end_ - begin_;
    auto* newline = static_cast<char*>(std::memchr(start, '\n', available));
    if (newline != nullptr) {
      const auto length = static_cast<std::size_t>(newline - start);
      begin_ += length + 1;
      if (skippingRest_) {
        skippingRest_ = false;
        continue;
      }
      line = std::string_view(start, length);
      return true;
    }
    if (skippingRest_) {
      begin_ = end_;
    } else if (available == buffer_.size()) {
      line = std::string_view(start, available);
      begin_ = end_;
      tooLong_ = true;
      skippingRest_ = true;
      return true;
    }
    if (!fill()) {
      // A last line without "\n" is handed out only at a plain end of input.
      if (error_ || pastLimit_ || end_ == begin_) return false;
      line = std::string_view(buffer_.data() + begin_, end_ - begin_);
      begin_ = end_;
      unterminated_ = true;
      return true;
    }
  }
}

}  // namespace visor::preflight
