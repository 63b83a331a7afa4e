#include "channel/line_channel.h"

#include <cstring>

namespace visor {

namespace {

constexpr char reply = '-';
constexpr std::string_view endMarker = "-EOT-";
// How long a blocking read waits before the loop looks for an interruption.
constexpr std::uint32_t pollMs = 100;

}  // namespace

PipeHandle createServerEnd() {
  PipeParameters parameters;
  parameters.maxInstances = 2;
  parameters.outputBufferSize = 255;
  parameters.inputBufferSize = 255;
  return createNamedPipe(linePipeName, parameters);
}

PipeHandle openClientEnd() { return openNamedPipe(linePipeName); }

void ClientEnd::sendLine(const char* text, std::size_t length) {
  if (broken_) return;
  if (!writePipe(handle_, text, length)) {
    broken_ = true;
    return;
  }
  char answer[2] = {};
  for (;;) {
    long count = readPipe(handle_, answer, 1, pollMs);
    if (count > 0) return;
    if (count == pipeBroken) {
      broken_ = true;
      return;
    }
  }
}

ReceiveEnd receiveLines(PipeHandle server, OutputFile& file, ReceiveDisplay& display,
                        std::uint64_t& lineCount) {
  // One byte more than a read takes, so the buffer always ends in a NUL.
  char buffer[maxLineBytes + 1] = {};
  lineCount = 0;
  for (;;) {
    std::memset(buffer, ' ', maxLineBytes);
    long count = 0;
    while ((count = readPipe(server, buffer, maxLineBytes, pollMs)) <= 0) {
      if (count == pipeBroken) return ReceiveEnd::Broken;
      if (display.stopRequested()) return ReceiveEnd::Stopped;
    }
    if (buffer[0] == '-' && std::memcmp(buffer, endMarker.data(), endMarker.size()) == 0)
      return ReceiveEnd::EndMarker;
    ++lineCount;
    display.lineCounted(lineCount);
    if (!file.append(buffer, static_cast<std::size_t>(count))) return ReceiveEnd::FileFailed;
    acknowledge(server);
    display.lineAcknowledged(buffer, static_cast<std::uint32_t>(count));
    if (display.stopRequested()) return ReceiveEnd::Stopped;
  }
}

void acknowledge(PipeHandle server) { writePipe(server, &reply, 1); }

}  // namespace visor
