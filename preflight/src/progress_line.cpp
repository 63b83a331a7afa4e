/*
 * Shows the reading percentage on standard error, rewriting one line with a carriage return, and
 * erases it with an erase-to-end-of-line sequence when cleared or destroyed.
 */
#include "progress_line.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string>

namespace visor::inspect {

namespace {

constexpr auto kQuietFor = std::chrono::milliseconds(500);

void writeError(const std::string& text) {
  // Nothing useful can be done if the terminal refuses a progress line.
  const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
  static_cast<void>(written);
}

}  // namespace

ProgressLine::ProgressLine(bool enabled)
    : enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::update(std::uint64_t done, std::uint64_t total) {
  if (!enabled_ || total == 0) return;
  // Nothing shows for the first half second, so quick scans leave no trace.
  if (!shown_ && std::chrono::steady_clock::now() - start_ < kQuietFor) return;
  // A done beyond total still shows 100.
  const int percent = static_cast<int>(std::min<std::uint64_t>(done * 100 / total, 100));
  // Writes only when the whole percent changes, so at most about 101 writes.
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  shown_ = true;
  std::string text = "\rreading: ";
  char digits[8];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, percent);
  static_cast<void>(error);
  text.append(digits, end);
  text += " %";
  writeError(text);
}

void ProgressLine::clear() {
  if (!shown_) return;
  shown_ = false;
  writeError("\r\033[K");
}

}  // namespace visor::inspect
