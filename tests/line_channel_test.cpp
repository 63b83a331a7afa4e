/*
 * Tests receiveLines, which reads lines from the server end of a pipe, appends each to an
 * OutputFile, reports the running count and a padded echo to a ReceiveDisplay, and replies to each
 * write. It keeps going until the exact end marker arrives, the pipe breaks or the display asks to
 * stop. Channel pairs the two pipe ends with an in-memory file system. The client side runs on its
 * own thread, and the test sends the end marker's reply with acknowledge before joining that
 * thread.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "channel/line_channel.h"
#include "support/memory_file_system.h"

namespace visor {
namespace {

class RecordingDisplay final : public ReceiveDisplay {
 public:
  std::vector<std::uint64_t> counts;
  std::vector<std::string> echoes;  // the whole 47-byte buffer
  bool stop = false;
  void lineCounted(std::uint64_t lineCount) override { counts.push_back(lineCount); }
  // Builds the string up to the first NUL, so the checks below see the line plus its space
  // padding, 47 characters in all.
  void lineAcknowledged(char* buffer, std::uint32_t) override { echoes.emplace_back(buffer); }
  bool stopRequested() override { return stop; }
};

struct Channel {
  PipeHandle server = createServerEnd();
  PipeHandle client = openClientEnd();
  testing::MemoryFileSystem files;
  OutputFile file{files, "out.g"};
  RecordingDisplay display;
  // Passed by reference and advanced once per stored line; the end marker is not counted, so five
  // lines leave 5.
  std::uint64_t lineCount = 0;
  Channel() { file.create(); }
  ~Channel() {
    closePipe(client);
    closePipe(server);
  }
  // Only after commit does the text appear under out.g in the in-memory files.
  std::string stored() {
    EXPECT_TRUE(file.commit());
    return files.files["out.g"];
  }
};

// Sends raw writes as a client would and counts the one-byte replies.
int sendAll(PipeHandle client, const std::vector<std::string>& writes) {
  int replies = 0;
  for (const std::string& text : writes) {
    writePipe(client, text.data(), text.size());
    char reply = 0;
    if (readPipe(client, &reply, 1, 10000) == 1 && reply == '-') ++replies;
  }
  return replies;
}

TEST(LineChannel, StoresCountsAndAcknowledgesEveryLineUntilTheEndMarker) {
  Channel channel;
  // Six writes, so six replies: five ordinary lines, three of which merely start with "-", then
  // the bare "-EOT-" with no newline as the end marker.
  const std::vector<std::string> writes = {"G90\n", "-E\n", "G1 -EOT-\n", "-EOT\n", "M106 S0\n", "-EOT-"};
  int replies = 0;
  std::thread sender([&] { replies = sendAll(channel.client, writes); });
  EXPECT_EQ(receiveLines(channel.server, channel.file, channel.display, channel.lineCount),
            ReceiveEnd::EndMarker);
  acknowledge(channel.server);  // the end marker's reply, as the driver sends it
  sender.join();
  EXPECT_EQ(replies, 6);
  EXPECT_EQ(channel.lineCount, 5u);
  EXPECT_EQ(channel.display.counts, (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
  // Lines that only begin with "-" are ordinary lines; the file holds the
  // bytes received and none of the spaces around them.
  EXPECT_EQ(channel.stored(), "G90\n-E\nG1 -EOT-\n-EOT\nM106 S0\n");
  // 4 bytes of line plus 43 spaces, and 8 plus 39 below, both fill the 47-byte buffer.
  EXPECT_EQ(channel.display.echoes.front(), "G90\n" + std::string(43, ' '));
  EXPECT_EQ(channel.display.echoes.back(), "M106 S0\n" + std::string(39, ' '));
}

TEST(LineChannel, ClientEndWaitsForEachReply) {
  Channel channel;
  ClientEnd sender(channel.client);
  std::thread generator([&] {
    sender.sendLine("G90\n", 4);
    sender.sendLine("G28\n", 4);
    // Each sendLine blocks on its reply, so this call returns only after the acknowledge below.
    sender.sendLine("-EOT-", 5);
  });
  EXPECT_EQ(receiveLines(channel.server, channel.file, channel.display, channel.lineCount),
            ReceiveEnd::EndMarker);
  acknowledge(channel.server);
  generator.join();  // returns only once the end marker's reply has come
  EXPECT_EQ(channel.stored(), "G90\nG28\n");
}

TEST(LineChannel, ABrokenChannelOrAStopEndsTheLoop) {
  {
    Channel channel;
    writePipe(channel.client, "G90\n", 4);
    closePipe(channel.client);
    // Cleared because the handle is already closed here.
    channel.client = nullptr;
    EXPECT_EQ(receiveLines(channel.server, channel.file, channel.display, channel.lineCount),
              ReceiveEnd::Broken);
    EXPECT_EQ(channel.lineCount, 1u);
  }
  {
    Channel channel;
    // With no client writing anything, only the stop request can end the call.
    channel.display.stop = true;
    EXPECT_EQ(receiveLines(channel.server, channel.file, channel.display, channel.lineCount),
              ReceiveEnd::Stopped);
  }
}

}  // namespace
}  // namespace visor
