/*
 * Tests the line channel, where a client end posts lines and a server end receives them into an
 * output file. A sender thread posts lines and waits for each acknowledgement. Meanwhile the test
 * thread runs receiveLines, which stores each line, reports its count to the display and hands
 * over its buffer, until the end marker, a gone end or a stop request ends it. Channel owns both
 * mailbox ends, the in-memory file system and the recording display. Its destructor closes both
 * ends, so a test that closes an end itself first sets the pointer to null.
 */
#include "channel/line_channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/memory_file_system.h"

namespace visor {
namespace {

// Keeps every callback the receive loop makes so that tests can compare them afterwards; stop is
// atomic because another thread sets it while the loop polls stopRequested.
class RecordingDisplay final : public ReceiveDisplay {
 public:
  std::vector<std::uint64_t> counts;
  std::vector<std::string> echoes;  // the whole 47-byte buffer
  std::atomic<bool> stop{false};
  void lineCounted(std::uint64_t lineCount) override { counts.push_back(lineCount); }
  // The string is built up to the first NUL, so the 47-character echoes the tests expect show the
  // buffer arriving space-padded, e.g. the 4 bytes of "G90\n" followed by 43 spaces.
  void lineAcknowledged(char* buffer, std::uint32_t) override { echoes.emplace_back(buffer); }
  bool stopRequested() override { return stop; }
};

struct Channel {
  // Declared before client on purpose: members start in declaration order, and openClientEnd
  // returns null while no server end exists.
  MailboxEnd* server = createServerEnd();
  MailboxEnd* client = openClientEnd();
  testing::MemoryFileSystem files;
  // Must come after files, which it is built on.
  OutputFile file{files, "out.g"};
  RecordingDisplay display;
  std::uint64_t lineCount = 0;
  Channel() { file.create(); }
  ~Channel() {
    closeEnd(client);
    closeEnd(server);
  }
  // Blocks the calling thread until the loop ends; lineCount is passed by reference, so counts
  // keep growing across calls.
  ReceiveEnd receive() { return receiveLines(server, file, display, lineCount); }
  std::string stored() {
    // Commits first, since the text reaches files.files only once the file is committed.
    EXPECT_TRUE(file.commit());
    return files.files["out.g"];
  }
};

// Posts each text as a client would and counts the acknowledgements.
int sendAll(MailboxEnd* client, const std::vector<std::string>& texts) {
  int acknowledgements = 0;
  for (const std::string& text : texts)
    if (postLine(client, text.data(), text.size()) && awaitAcknowledgement(client)) ++acknowledgements;
  return acknowledgements;
}

TEST(LineChannel, StoresCountsAndAcknowledgesEveryLineUntilTheEndMarker) {
  Channel channel;
  // Seven posts, but the last is the end marker, so six lines are stored and counted.
  const std::vector<std::string> texts = {"G90\n", "-\n", "-E\n", "G1 -EOT-\n", "-EOT\n", "M106 S0\n", "-EOT-"};
  int acknowledgements = 0;
  // Posting runs on its own thread because each post waits for an acknowledgement that only the
  // receive loop below can give.
  std::thread sender([&] { acknowledgements = sendAll(channel.client, texts); });
  EXPECT_EQ(channel.receive(), ReceiveEnd::EndMarker);
  acknowledge(channel.server);  // the end marker's, as the driver sends it
  // The acknowledgement above must come first, because awaitAcknowledgement has no time-out and
  // the sender would otherwise never return.
  sender.join();
  EXPECT_EQ(acknowledgements, 7);
  EXPECT_EQ(channel.lineCount, 6u);
  EXPECT_EQ(channel.display.counts, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6}));
  // Lines that only begin with "-", or hold the marker further on, are
  // ordinary lines; the file holds the bytes received and none of the
  // spaces around them.
  EXPECT_EQ(channel.stored(), "G90\n-\n-E\nG1 -EOT-\n-EOT\nM106 S0\n");
  // Both echoes are 47 characters: 4 + 43 and 8 + 39.
  EXPECT_EQ(channel.display.echoes.front(), "G90\n" + std::string(43, ' '));
  EXPECT_EQ(channel.display.echoes.back(), "M106 S0\n" + std::string(39, ' '));
}

TEST(LineChannel, ClientEndWaitsForEachAcknowledgement) {
  Channel channel;
  ClientEnd sender(channel.client);
  // With its newline this line is exactly maxLineBytes long, the longest that still goes through;
  // one byte more breaks the channel, as a later test shows.
  const std::string longest(maxLineBytes - 1, 'x');
  std::thread generator([&] {
    sender.sendLine("G90\n", 4);
    sender.sendLine((longest + "\n").c_str(), maxLineBytes);
    sender.sendLine("-EOT-", 5);
  });
  EXPECT_EQ(channel.receive(), ReceiveEnd::EndMarker);
  acknowledge(channel.server);
  generator.join();  // returns only once the end marker's acknowledgement has come
  EXPECT_EQ(channel.stored(), "G90\n" + longest + "\n");
}

TEST(LineChannel, InstancesAndConnection) {
  EXPECT_EQ(openClientEnd(), nullptr);  // nobody listens yet
  MailboxEnd* first = createServerEnd();
  MailboxEnd* second = createServerEnd();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(createServerEnd(), nullptr);  // at most two
  closeEnd(second);
  MailboxEnd* again = createServerEnd();
  EXPECT_NE(again, nullptr);
  closeEnd(again);

  // With no client opened yet, the short wait ends false.
  EXPECT_FALSE(awaitClient(first, 1));
  MailboxEnd* client = openClientEnd();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(openClientEnd(), nullptr);  // the one instance is taken
  EXPECT_TRUE(awaitClient(first, 1));   // a client that came first counts
  closeEnd(client);
  closeEnd(first);
}

TEST(LineChannel, AGoneEndBreaksTheChannel) {
  {
    SCOPED_TRACE("the client goes after one line");
    Channel channel;
    // postLine does not wait, so the line stays in the mailbox after the client closes: it is
    // stored and counted before the gone end is seen.
    ASSERT_TRUE(postLine(channel.client, "G90\n", 4));
    closeEnd(channel.client);
    channel.client = nullptr;
    EXPECT_EQ(channel.receive(), ReceiveEnd::Broken);
    EXPECT_EQ(channel.lineCount, 1u);
  }
  {
    SCOPED_TRACE("a line longer than one read");
    Channel channel;
    ClientEnd sender(channel.client);
    std::string tooLong(maxLineBytes, 'x');
    tooLong += "\n";
    EXPECT_FALSE(sender.sendLine(tooLong.data(), tooLong.size()));  // the generator stops
    EXPECT_FALSE(sender.sendLine("G90\n", 4));                      // a broken sender sends nothing more
    closeEnd(channel.client);
    channel.client = nullptr;
    EXPECT_EQ(channel.receive(), ReceiveEnd::Broken);
    // The over-long line was never stored.
    EXPECT_EQ(channel.lineCount, 0u);
  }
  for (bool disconnect : {false, true}) {
    SCOPED_TRACE(disconnect ? "the server disconnects" : "the server closes");
    Channel channel;
    bool acknowledged = true;
    // Only the server's going, not a time-out, can end this wait.
    std::thread sender(
        [&] { acknowledged = postLine(channel.client, "G90\n", 4) && awaitAcknowledgement(channel.client); });
    // Gives the sender time to post and start waiting before the server end goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (disconnect) disconnectClient(channel.server);
    closeEnd(channel.server);
    channel.server = nullptr;
    sender.join();
    EXPECT_FALSE(acknowledged);
    // Once the server end is gone, posting fails too.
    EXPECT_FALSE(postLine(channel.client, "G28\n", 4));
  }
}

TEST(LineChannel, AWaitForALineLooksForAnInterruption) {
  Channel channel;
  std::thread interrupter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    channel.display.stop = true;
  });
  // No line ever arrives, so the loop must wake up on its own to see the stop flag.
  EXPECT_EQ(channel.receive(), ReceiveEnd::Stopped);
  interrupter.join();
  EXPECT_EQ(channel.lineCount, 0u);
  char buffer[maxLineBytes];
  // The stopped wait left no line pending behind it.
  EXPECT_EQ(awaitLine(channel.server, buffer, 1), lineTimedOut);
}

}  // namespace
}  // namespace visor
