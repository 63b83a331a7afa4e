#include "preflight/report/progress_line.h"

#include <algorithm>
#include <string>

#include "platform/input_file.h"
#include "preflight/report/number_text.h"

namespace visor::preflight {

namespace {

constexpr auto quietFor = std::chrono::milliseconds(500);

}  // namespace

ProgressLine::ProgressLine(bool enabled) : enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::update(std::uint64_t done, std::uint64_t total) {
  if (!enabled_) return;
  if (!shown_ && std::chrono::steady_clock::now() - start_ < quietFor) return;
  // A percentage of a file's size; of a pipe or device, whose size is not
  // known, the mebibytes read so far.
  const std::uint64_t figure = total == 0 ? done >> 20 : std::min<std::uint64_t>(done * 100 / total, 100);
  if (shown_ && figure == lastFigure_) return;
  lastFigure_ = figure;
  shown_ = true;
  std::string text = "\rreading: ";
  appendCount(text, figure);
  text += total == 0 ? " MiB" : " %";
  writeStandardError(text);
}

void ProgressLine::clear() {
  if (!shown_) return;
  shown_ = false;
  // Spaces rather than an erase sequence, which a Windows console shows
  // as it is.
  writeStandardError("\r                        \r");
}

}  // namespace visor::preflight
