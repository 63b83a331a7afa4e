#pragma once

#include <cstddef>
#include <cstdint>

#include "channel/line_mailbox.h"
#include "common/line_sink.h"
#include "save/output_file.h"

namespace visor {

// The generator's side: each line is posted whole, then the sender waits
// for its acknowledgement.
class ClientEnd final : public LineSink {
 public:
  explicit ClientEnd(MailboxEnd* end) : end_(end) {}
  // False once the channel is broken: nobody takes the lines any more.
  bool sendLine(const char* text, std::size_t length) override;

 private:
  MailboxEnd* end_;
  bool broken_ = false;  // nobody left to wait for
};

// What the receiving loop shows while it runs.
class ReceiveDisplay {
 public:
  // After the count was raised, before the line is stored.
  virtual void lineCounted(std::uint64_t lineCount) = 0;
  // After the acknowledgement; `buffer` holds the line and the spaces after it.
  virtual void lineAcknowledged(char* buffer, std::uint32_t count) = 0;
  virtual bool stopRequested() = 0;

 protected:
  ~ReceiveDisplay() = default;
};

enum class ReceiveEnd { EndMarker, Broken, Stopped, FileFailed };

// Receives, counts, shows, stores and acknowledges lines until the end
// marker, which it returns on without acknowledging it.
ReceiveEnd receiveLines(MailboxEnd* server, OutputFile& file, ReceiveDisplay& display, std::uint64_t& lineCount);

}  // namespace visor
