/*
 * Tests the named-pipe layer. It checks that a name needs the pipe prefix followed by something,
 * that maxInstances caps how many server instances exist, and how connecting treats a client that
 * is already there. It also checks that bytes pass both ways as one stream however writes and
 * reads are split, and that a closed end shows up as pipeBroken. Each test creates and closes its
 * own instances under the same name.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/named_pipe.h"

namespace visor {
namespace {

// A raw string keeps the backslashes of the pipe prefix literal.
constexpr std::string_view name = R"(\\.\pipe\test_pipe)";

PipeParameters twoInstances() {
  PipeParameters parameters;
  parameters.maxInstances = 2;
  return parameters;
}

TEST(NamedPipe, InstancesAndNames) {
  // Refused: a name without the pipe prefix, and the prefix with nothing after it.
  EXPECT_EQ(createNamedPipe("pipe_visor", twoInstances()), nullptr);
  EXPECT_EQ(createNamedPipe(R"(\\.\pipe\)", twoInstances()), nullptr);
  EXPECT_EQ(openNamedPipe(name), nullptr);  // nobody listens yet
  PipeHandle first = createNamedPipe(name, twoInstances());
  PipeHandle second = createNamedPipe(name, twoInstances());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // A third instance exceeds maxInstances of 2; closing one frees the slot again.
  EXPECT_EQ(createNamedPipe(name, twoInstances()), nullptr);  // at most two
  closePipe(second);
  PipeHandle again = createNamedPipe(name, twoInstances());
  EXPECT_NE(again, nullptr);
  closePipe(again);

  // No client yet, so a 1 ms wait for one fails.
  EXPECT_FALSE(connectNamedPipe(first, 1));
  PipeHandle client = openNamedPipe(name);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(openNamedPipe(name), nullptr);  // the one instance is taken
  // Connecting succeeds even though the client opened before the call.
  EXPECT_TRUE(connectNamedPipe(first, 1));  // a client that came first counts
  closePipe(client);
  closePipe(first);
}

TEST(NamedPipe, CarriesAByteStreamBothWays) {
  PipeHandle server = createNamedPipe(name, twoInstances());
  PipeHandle client = openNamedPipe(name);
  ASSERT_NE(client, nullptr);
  // Messages longer than a packet and longer than the whole buffer.
  std::string sent;
  // Runs of 1 to 400 copies of one letter, cycling through the alphabet; the 3000 runs come to
  // 581500 bytes.
  for (int i = 0; i < 3000; ++i) sent += std::string(static_cast<std::size_t>(i % 400 + 1), char('a' + i % 26));
  std::thread writer([&] {
    for (std::size_t at = 0; at < sent.size();) {
      // Write sizes follow the offset and range from 1 to 700 bytes, so writes rarely line up with
      // the 47-byte reads.
      std::size_t size = std::min<std::size_t>(sent.size() - at, at % 700 + 1);
      ASSERT_TRUE(writePipe(client, sent.data() + at, size));
      at += size;
    }
    char reply = 0;
    // The server writes "!" only after it has read everything, so this read holds the writer until
    // then.
    ASSERT_EQ(readPipe(client, &reply, 1, 10000), 1);
    EXPECT_EQ(reply, '!');
  });
  std::string received;
  char buffer[47];
  while (received.size() < sent.size()) {
    long count = readPipe(server, buffer, sizeof buffer, 10000);
    ASSERT_GT(count, 0);
    received.append(buffer, static_cast<std::size_t>(count));
  }
  EXPECT_TRUE(writePipe(server, "!", 1));
  writer.join();
  EXPECT_EQ(received, sent);
  // Every byte was taken, so a 1 ms read finds nothing and times out.
  EXPECT_EQ(readPipe(server, buffer, sizeof buffer, 1), pipeTimedOut);
  closePipe(client);
  closePipe(server);
}

// One thread, so the order of writes and reads is exact: the writer runs
// ahead of the reader, the reader takes packets in pieces, and a writer
// that finds everything read starts over, up to a full buffer.
TEST(NamedPipe, KeepsTheStreamWhateverTheWriterIsAhead) {
  PipeHandle server = createNamedPipe(name, twoInstances());
  PipeHandle client = openNamedPipe(name);
  auto text = [](char c, std::size_t count) { return std::string(count, c); };
  auto write = [&](const std::string& bytes) { return writePipe(client, bytes.data(), bytes.size()); };
  auto read = [&](std::size_t capacity) {
    std::string bytes(capacity, '\0');
    long count = readPipe(server, bytes.data(), capacity, 1000);
    bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return bytes;
  };
  ASSERT_TRUE(write(text('A', 40) + text('B', 50)));
  ASSERT_TRUE(write(text('C', 50)));
  EXPECT_EQ(read(10), text('A', 10));
  // One read crosses both write boundaries: the 30 A left, all 50 B and 20 of the C, filling 100.
  EXPECT_EQ(read(100), text('A', 30) + text('B', 50) + text('C', 20));
  ASSERT_TRUE(write(text('D', 20)));
  // Only 50 bytes are waiting, so a read asking for 100 returns those without waiting for more.
  EXPECT_EQ(read(100), text('C', 30) + text('D', 20));
  for (char c : {'E', 'F', 'G'}) {
    ASSERT_TRUE(write(text(c, 5)));
    EXPECT_EQ(read(47), text(c, 5));
  }
  std::string full;
  for (int i = 0; i < 255; ++i) full += static_cast<char>('a' + i % 26);
  ASSERT_TRUE(write(full));
  // The 255 bytes of one write come back in a single read.
  EXPECT_EQ(read(255), full);
  EXPECT_EQ(readPipe(server, full.data(), 1, 1), pipeTimedOut);
  closePipe(client);
  closePipe(server);
}

TEST(NamedPipe, AGoneEndBreaksThePipeAfterItsLastBytes) {
  PipeHandle server = createNamedPipe(name, twoInstances());
  PipeHandle client = openNamedPipe(name);
  ASSERT_TRUE(writePipe(client, "last", 4));
  closePipe(client);
  char buffer[16];
  // The bytes written before the close still arrive; only the read after them reports the break,
  // and writes fail from then on.
  EXPECT_EQ(readPipe(server, buffer, sizeof buffer, 1000), 4);
  EXPECT_EQ(readPipe(server, buffer, sizeof buffer, 1000), pipeBroken);
  EXPECT_FALSE(writePipe(server, "x", 1));
  closePipe(server);
}

TEST(NamedPipe, ClosingWakesAWaitingReader) {
  // Runs once closing the server end alone and once disconnecting it first; both must wake the
  // reader.
  for (bool disconnect : {false, true}) {
    PipeHandle server = createNamedPipe(name, twoInstances());
    PipeHandle client = openNamedPipe(name);
    long result = 0;
    // Long enough that only the close, not the time-out, can end the wait.
    std::thread reader([&] {
      char byte;
      result = readPipe(client, &byte, 1, 60000);
    });
    // Lets the reader thread start its wait before the server end goes away.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (disconnect) disconnectNamedPipe(server);
    closePipe(server);
    reader.join();
    EXPECT_EQ(result, pipeBroken);
    closePipe(client);
  }
}

}  // namespace
}  // namespace visor
