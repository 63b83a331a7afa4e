/*
 * Tests decodeByteKey, which turns piped input bytes into virtual-key codes, keeping state in a
 * ByteKeyDecoder so a CR followed by LF yields one enter. It also tests PipedKeys, which turns a
 * ByteReader's bytes into key-event records, one record per read, a press then a release for each
 * byte. PipedKeys tells a read that timed out from input that has ended. ScriptedBytes feeds a
 * script to it, and PipedRun wires in a stop callback that reads the global stopCode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/byte_key_decoder.h"
#include "platform/console/key_codes.h"
#include "platform/console/piped_keys.h"

namespace visor {
namespace {

// A CR and the LF right after it make one enter, while a lone CR or LF is an enter by itself, so
// "\r\r\n" and "\n\r" each give two. Digits keep their ASCII codes, e.g. '5' becomes 0x35, and '.'
// becomes oemPeriod.
TEST(DecodeByteKey, CarriageReturnAndLineFeedMakeOneEnter) {
  struct Case {
    std::string bytes;
    std::vector<std::uint16_t> keys;
  } cases[] = {
      {"\r\n", {vk::enter}},
      {"\n\n", {vk::enter, vk::enter}},
      {"\n\r", {vk::enter, vk::enter}},
      {"\r\r\n", {vk::enter, vk::enter}},
      {"\r5\n", {vk::enter, 0x35, vk::enter}},
      {"0.3\r\n2", {0x30, vk::oemPeriod, 0x33, vk::enter, 0x32}},
  };
  for (const Case& c : cases) {
    // A fresh decoder per case, since it remembers a CR across bytes.
    ByteKeyDecoder decoder;
    std::vector<std::uint16_t> keys;
    for (char byte : c.bytes)
      if (auto key = decodeByteKey(decoder, static_cast<unsigned char>(byte))) keys.push_back(*key);
    EXPECT_EQ(keys, c.keys) << testing::PrintToString(c.bytes);
  }
}

// Hands out the bytes of a script; "~" stands for a read that times out.
class ScriptedBytes final : public ByteReader {
 public:
  ScriptedBytes(std::string script, std::size_t& taken) : script_(std::move(script)), taken_(taken) {}
  // The int argument is ignored; each call consumes one script character.
  Result read(unsigned char& byte, int) override {
    if (taken_ == script_.size()) return Result::Ended;
    char next = script_[taken_++];
    if (next == '~') return Result::Nothing;
    byte = static_cast<unsigned char>(next);
    return Result::Byte;
  }

 private:
  std::string script_;
  // A reference to the test's counter, so tests can see how many characters were consumed.
  std::size_t& taken_;
};

// Read through scriptedStop; a nonzero value asks a wait to stop.
int stopCode = 0;
int scriptedStop() { return stopCode; }

struct PipedRun {
  std::size_t taken = 0;
  PipedKeys keys;
  explicit PipedRun(std::string script)
      : keys(std::make_unique<ScriptedBytes>(std::move(script), taken), scriptedStop) {
    // Reset so that a stop set during an earlier run does not carry over.
    stopCode = 0;
  }
  // The next record, or nullopt when the read says none can come.
  std::optional<InputRecord> next() {
    InputRecord records[7];
    std::uint32_t read = 0;
    if (!keys.read(records, 7, read)) return std::nullopt;
    EXPECT_EQ(read, 1u);  // one record per read, whatever the capacity
    return records[0];
  }
};

TEST(PipedKeys, EachByteIsAPressAndARelease) {
  PipedRun run("5\r\n");
  std::vector<std::pair<bool, std::uint16_t>> seen;
  while (auto record = run.next()) {
    EXPECT_EQ(record->eventType, keyEventType);
    seen.emplace_back(record->keyDown, record->virtualKeyCode);
  }
  EXPECT_EQ(seen, (std::vector<std::pair<bool, std::uint16_t>>{
                      {true, 0x35}, {false, 0x35}, {true, vk::enter}, {false, vk::enter}}));
  EXPECT_TRUE(run.keys.ended());
}

TEST(PipedKeys, FlushDropsOnlyTheRestOfTheKeyJustRead) {
  PipedRun run("12");
  ASSERT_EQ(run.next()->virtualKeyCode, 0x31);
  // Drops the pending release of "1" without reading ahead.
  run.keys.flush();
  EXPECT_EQ(run.taken, 1u);  // the "2" is still unread
  auto record = run.next();
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->keyDown);
  EXPECT_EQ(record->virtualKeyCode, 0x32);
}

TEST(PipedKeys, AQuietInputIsNotAnEndedOne) {
  PipedRun run("~7");
  // Nothing is read until asked. ended() has to read to answer, gets past the timed-out read to
  // the '7', and leaves its press and release pending.
  EXPECT_EQ(run.keys.pendingCount(), 0u);
  EXPECT_FALSE(run.keys.ended());
  EXPECT_EQ(run.keys.pendingCount(), 2u);
  run.next();
  run.next();
  EXPECT_EQ(run.keys.pendingCount(), 0u);
  EXPECT_TRUE(run.keys.ended());
}

TEST(PipedKeys, WaitingForAKeyEndsAtAPressTheEndOfInputOrAStop) {
  PipedRun typed("~~x");
  // Returns at the press of 'x', after two timed-out reads.
  typed.keys.waitForKeyPress();
  EXPECT_EQ(typed.taken, 3u);
  EXPECT_FALSE(typed.keys.ended());  // the release is still to be read

  PipedRun empty("");
  empty.keys.waitForKeyPress();
  EXPECT_TRUE(empty.keys.ended());

  PipedRun stopped("~~~~x");
  stopCode = 130;
  // A nonzero stop code ends the wait before any byte is read.
  stopped.keys.waitForKeyPress();
  EXPECT_EQ(stopped.taken, 0u);
  stopCode = 0;
}

}  // namespace
}  // namespace visor
