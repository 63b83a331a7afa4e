#include "platform/console/key_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/key_codes.h"

namespace visor {
namespace {

// Hands out the bytes of a script; "~" stands for a read that times out.
class ScriptedBytes final : public ByteReader {
 public:
  ScriptedBytes(std::string script, std::size_t& taken) : script_(std::move(script)), taken_(taken) {}
  Result read(unsigned char& byte, int) override {
    if (taken_ == script_.size()) return Result::Ended;
    char next = script_[taken_++];
    if (next == '~') return Result::Nothing;
    byte = static_cast<unsigned char>(next);
    return Result::Byte;
  }

 private:
  std::string script_;
  std::size_t& taken_;
};

// A letter and a count, built by appending: GCC 12 warns falsely about a
// literal put before a string.
std::string tagged(char tag, std::size_t count) {
  std::string text(1, tag);
  return text.append(std::to_string(count));
}

std::string keyName(std::uint16_t code) {
  if (code == vk::enter) return "E";
  if (code == vk::oemPeriod) return ".";
  if (code >= vk::digit0 && code <= vk::digit0 + 9) return std::string(1, static_cast<char>(code));
  if (code >= vk::letterA && code <= vk::letterA + 25) return std::string(1, static_cast<char>(code));
  return tagged('#', code);
}

// Runs `steps` on a key source over `bytes` and tells what each gave:
//   r  a read: the key pressed, "^" for a release, "!" when none can come
//   p  pending: "p" and the count
//   f  flush
//   w  wait for a press: "w"
//   e  ended: "e0" or "e1"
//   t  the bytes taken so far: "t" and the count
//   S  from here on a stop is asked for
std::string run(const std::string& bytes, const std::string& steps) {
  std::size_t taken = 0;
  int stop = 0;
  KeySource keys(std::make_unique<ScriptedBytes>(bytes, taken), [&] { return stop; });
  std::vector<std::string> seen;
  for (char step : steps) {
    switch (step) {
      case 'r': {
        InputRecord records[7];
        std::uint32_t read = 0;
        if (!keys.read(records, 7, read)) {
          seen.push_back("!");
          break;
        }
        EXPECT_EQ(read, 1u) << "one record per read, whatever the capacity";
        EXPECT_EQ(records[0].eventType, keyEventType);
        seen.push_back(records[0].keyDown ? keyName(records[0].virtualKeyCode) : "^");
        break;
      }
      case 'p': seen.push_back(tagged('p', keys.pending())); break;
      case 'f': keys.flush(); break;
      case 'w':
        keys.waitForPress();
        seen.push_back("w");
        break;
      case 'e': seen.push_back(keys.ended() ? "e1" : "e0"); break;
      case 't': seen.push_back(tagged('t', taken)); break;
      case 'S': stop = 130; break;
      default: ADD_FAILURE() << "no step " << step;
    }
  }
  std::string text;
  for (const std::string& item : seen) {
    if (!text.empty()) text += ' ';
    text += item;
  }
  return text;
}

TEST(KeySource, BytesBecomeKeysAsTheFormReadsThem) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string steps;
    std::string seen;
  } cases[] = {
      {"a byte is a press and a release", "5", "rrre", "5 ^ ! e1"},
      {"\\r\\n is one Enter", "\r\n", "rrr", "E ^ !"},
      {"\\n and \\r alone are Enters", "\n\n\r", "rrrrrrr", "E ^ E ^ E ^ !"},
      {"\\r\\r\\n is two", "\r\r\n", "rrrrr", "E ^ E ^ !"},
      {"\\n after another key", "\r5\n", "rrrrrrr", "E ^ 5 ^ E ^ !"},
      {"letters and the point", "0.3a\r\n", "rrrrrrrrrrr", "0 ^ . ^ 3 ^ A ^ E ^ !"},
      {"a time-out keeps the \\r\\n together", "\r~\n5", "rrrr", "E ^ 5 ^"},
      // A byte is taken only when its key is wanted, so a flush drops the
      // rest of the key just read and nothing behind it.
      {"a flush drops the rest of one key", "12", "rftr", "1 t1 2"},
      {"nor does a look at what is pending", "12", "rpftr", "1 p1 t1 2"},
      {"a quiet input is not an ended one", "~7", "pep rr pe", "p0 e0 p2 7 ^ p0 e1"},
      {"a wait ends at a press", "~~x", "wtre", "w t3 ^ e0"},
      {"a wait ends at the end", "", "we", "w e1"},
      {"a wait ends at a stop", "~~~~x", "Swt", "w t0"},
      {"a stop leaves the records waiting", "5", "rSrr", "5 ^ !"},
  };
  for (const Case& c : cases) {
    std::string steps = c.steps;
    std::erase(steps, ' ');
    EXPECT_EQ(run(c.bytes, steps), c.seen) << c.what;
  }
}

// A console's own input gives records as they come: releases and events
// that are no keys wait their turn, and a hang-up ends the input.
TEST(KeySource, AConsolesOwnRecordsPassAsTheyCame) {
  const std::vector<InputRecord> script = {
      {0x0002, false, 0},                // a mouse event
      {keyEventType, false, vk::enter},  // the release of a key pressed earlier
      {keyEventType, true, 0x35},
  };
  std::size_t next = 0;
  KeySource keys(
      [&](KeySource& source, int) {
        if (next < script.size())
          source.pushRecord(script[next++]);
        else
          source.endInput();
      },
      [] { return 0; });
  keys.waitForPress();
  EXPECT_EQ(next, 3u);
  EXPECT_EQ(keys.pending(), 0u);
  EXPECT_TRUE(keys.ended());
}

}  // namespace
}  // namespace visor
