#include "channel/line_channel.h"

#include <cstring>
#include <string_view>

namespace visor {

namespace {

constexpr std::string_view endMarker = "-EOT-";
// How long a wait for a line lasts before the loop looks for an interruption.
constexpr std::uint32_t pollMs = 100;

}  // namespace

bool ClientEnd::sendLine(const char* text, std::size_t length) {
  if (!broken_) broken_ = !postLine(end_, text, length) || !awaitAcknowledgement(end_);
  return !broken_;
}

ReceiveEnd receiveLines(MailboxEnd* server, OutputFile& file, ReceiveDisplay& display, std::uint64_t& lineCount) {
  // One byte more than a line may have, so the buffer always ends in a NUL.
  char buffer[maxLineBytes + 1] = {};
  lineCount = 0;
  for (;;) {
    std::memset(buffer, ' ', maxLineBytes);
    long count = 0;
    while ((count = awaitLine(server, buffer, pollMs)) <= 0) {
      if (count == channelBroken) return ReceiveEnd::Broken;
      if (display.stopRequested()) return ReceiveEnd::Stopped;
    }
    if (buffer[0] == '-' && std::memcmp(buffer, endMarker.data(), endMarker.size()) == 0) return ReceiveEnd::EndMarker;
    ++lineCount;
    display.lineCounted(lineCount);
    if (!file.append(buffer, static_cast<std::size_t>(count))) return ReceiveEnd::FileFailed;
    acknowledge(server);
    display.lineAcknowledged(buffer, static_cast<std::uint32_t>(count));
    if (display.stopRequested()) return ReceiveEnd::Stopped;
  }
}

}  // namespace visor
