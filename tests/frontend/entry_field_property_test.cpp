/*
 * Runs readNumberField for 3000 seeds over random batches of console records, checking the field
 * before every read. At each check the text must be at most nine characters, NUL-padded to ten
 * bytes and made only of allowed characters, with an echo equal to the text. Afterwards no byte
 * past the ten may have been written. Each outcome is then matched with oracleAccepts: an accepted
 * text must pass it and a shown rejection must fail it. A restart without a rejection counts as
 * giving up, and an abort may only come once the queued records are used up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "frontend/entry_field.h"
#include "platform/console/key_codes.h"
#include "support/entry_oracle.h"
#include "support/memory_console.h"

// Random reads of console records (presses, releases, other events, several
// records in one read) against the entry field, checked against the field's
// rules as written from what the form promises, not from its code.
namespace visor {
namespace {

using testing::isDigit;
using testing::oracleAccepts;

constexpr std::int16_t row = 16;
// Bytes after the ten-byte field, filled with 'x' to catch writes past it.
constexpr std::size_t sentinelBytes = 6;

// Echo columns for a field drawn from column 4, the same columns the driver test reads.
int firstEchoColumn(EntryKind kind) {
  return kind == EntryKind::Calibration ? 67 : kind == EntryKind::Temperature ? 81 : 62;
}

// Checks the oracle itself: "" and "-" count as calibrating points, and a leading zero as in
// "0270" is allowed.
TEST(EntryFieldOracle, AgreesWithKnownCases) {
  struct Case {
    EntryKind kind;
    const char* text;
    bool valid;
  } cases[] = {
      {EntryKind::Calibration, "5-3", true},
      {EntryKind::Calibration, "-", true},
      {EntryKind::Calibration, "-.", true},
      {EntryKind::Calibration, "", true},
      {EntryKind::Calibration, "-40", true},
      {EntryKind::Calibration, "-40.0001", false},
      {EntryKind::Calibration, "200.000", true},
      {EntryKind::Calibration, "200.00001", false},
      {EntryKind::Calibration, "--1", false},
      {EntryKind::Calibration, "1.2.", false},
      {EntryKind::Temperature, "169.9", false},
      {EntryKind::Temperature, "0270", true},
      {EntryKind::Speed, "", false},
      {EntryKind::Speed, "601", false},
  };
  for (const Case& c : cases) EXPECT_EQ(oracleAccepts(c.text, c.kind), c.valid) << c.text;
}

// Checks the field's state at every read, between two keys.
class CheckingConsole final : public MemoryConsole {
 public:
  // Set to the field's buffer before readNumberField runs, so every read can inspect it.
  const char* buffer = nullptr;
  EntryKind kind = EntryKind::Calibration;
  int reads = 0;

  bool readInput(InputRecord* records, std::uint32_t capacity, std::uint32_t& read) override {
    checkField();
    ++reads;
    return MemoryConsole::readInput(records, capacity, read);
  }

  void checkField() const {
    // Searches only the first ten bytes, so a missing NUL shows up as a length of ten.
    const auto length = static_cast<std::size_t>(std::find(buffer, buffer + 10, '\0') - buffer);
    ASSERT_LE(length, 9u) << "the field holds ten characters";
    for (std::size_t i = length; i < 10; ++i) ASSERT_EQ(buffer[i], '\0') << "byte " << i;
    for (std::size_t i = 0; i < length; ++i) {
      char c = buffer[i];
      ASSERT_TRUE(isDigit(c) || (kind == EntryKind::Calibration && (c == '-' || c == '.'))) << buffer;
    }
    // Compares ten columns, with the text padded out by spaces.
    ASSERT_EQ(textAt(screen, firstEchoColumn(kind), row, 10),
              (std::string(buffer) + std::string(10, ' ')).substr(0, 10))
        << "the echo differs from the text";
  }
};

std::uint16_t randomKeyCode(std::mt19937& random) {
  static const std::uint16_t signs[] = {vk::subtract, vk::oemMinus, vk::decimal, vk::oemComma, vk::oemPeriod};
  static const std::uint16_t giveUps[] = {vk::cancel, vk::back, vk::clear, vk::del, vk::oemReset, vk::oemClear};
  // Digit row 45%, numpad 10%, signs 12%, Enter 12%, give-up keys 2%, and any code from 0 to 255
  // for the other 19%.
  int draw = std::uniform_int_distribution<int>(0, 99)(random);
  auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
  if (draw < 45) return static_cast<std::uint16_t>(vk::digit0 + pick(10));
  if (draw < 55) return static_cast<std::uint16_t>(vk::numpad0 + pick(10));
  if (draw < 67) return signs[pick(5)];
  if (draw < 79) return vk::enter;
  if (draw < 81) return giveUps[pick(6)];
  return static_cast<std::uint16_t>(pick(256));
}

InputRecord randomRecord(std::mt19937& random) {
  static const std::uint16_t otherEvents[] = {0x0002, 0x0004, 0x0008, 0x0010};
  int draw = std::uniform_int_distribution<int>(0, 99)(random);
  InputRecord record;
  // 85% key events and 60% presses; the other event kinds still carry a random key code.
  record.eventType = draw < 85 ? keyEventType : otherEvents[draw % 4];
  record.keyDown = std::uniform_int_distribution<int>(0, 99)(random) < 60;
  record.virtualKeyCode = randomKeyCode(random);
  return record;
}

// Random digits seldom land on a range's edge; a third of the sequences
// start by typing a text near one.
std::string nearAnEdge(std::mt19937& random) {
  static const char* edges[] = {"-40", "200", "170", "270", "80", "600", "0", "-0"};
  static const char* zeros[] = {"", "0", "00"};
  static const char* tails[] = {"", "0", ".", ".0", ".000", ".00001", "1", "-", "-5", ".5", "9"};
  auto pick = [&](int count) {
    return static_cast<std::size_t>(std::uniform_int_distribution<int>(0, count - 1)(random));
  };
  // For example "-40" with the zeros "00" and the tail ".5" gives "-0040.5", with the sign kept in
  // front.
  std::string edge = edges[pick(8)];
  std::string zero = zeros[pick(3)];
  if (edge[0] == '-') return "-" + zero + edge.substr(1) + tails[pick(11)];
  return zero + edge + tails[pick(11)];
}

void typeText(MemoryConsole& console, const std::string& text) {
  for (char c : text) {
    // Only '-', '.' and digits occur in the edge texts.
    std::uint16_t code = c == '-'   ? vk::oemMinus
                         : c == '.' ? vk::oemPeriod
                                    : static_cast<std::uint16_t>(vk::digit0 + (c - '0'));
    // Press and release are queued as separate reads; Enter is only pressed.
    console.queueRecords({InputRecord{keyEventType, true, code}});
    console.queueRecords({InputRecord{keyEventType, false, code}});
  }
  console.queueRecords({InputRecord{keyEventType, true, vk::enter}});
}

TEST(EntryFieldProperty, RandomReadsKeepTheFieldsRules) {
  int accepted = 0, rejected = 0, gaveUp = 0, ended = 0;
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    std::mt19937 random(seed);
    // The kind changes every three seeds, so the near-edge seeds 3, 6 and 9 get kinds 1, 2 and 0,
    // and each kind gets its share.
    const auto kind = static_cast<EntryKind>(seed / 3 % 3);
    CheckingConsole console;
    if (seed % 3 == 0) typeText(console, nearAnEdge(random));
    int reads = std::uniform_int_distribution<int>(1, 80)(random);
    for (int i = 0; i < reads; ++i) {
      std::vector<InputRecord> batch;
      // Eight reads in ten hold one record; the rest hold 2 to 9.
      int records =
          std::uniform_int_distribution<int>(0, 9)(random) < 8 ? 1 : std::uniform_int_distribution<int>(2, 9)(random);
      for (int r = 0; r < records; ++r) batch.push_back(randomRecord(random));
      console.queueRecords(std::move(batch));
    }
    char buffer[10 + sentinelBytes];
    std::memset(buffer, 'x', sizeof buffer);
    console.buffer = buffer;
    console.kind = kind;
    SCOPED_TRACE("seed " + std::to_string(seed));
    int result = readNumberField(console, Coord{4, row}, buffer, kind);
    console.checkField();
    // An ASSERT failing inside checkField only leaves that function, so the test stops here.
    if (::testing::Test::HasFatalFailure()) return;
    for (std::size_t i = 10; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'x') << "byte " << i << " written";
    const std::string text(buffer);
    // A rejection is shown through a sleep, so any sleep means one was shown.
    const bool shownRejection = !console.sleeps.empty();
    switch (result) {
      case fieldAccepted:
        ++accepted;
        ASSERT_TRUE(oracleAccepts(text, kind)) << "accepted \"" << text << "\"";
        ASSERT_FALSE(shownRejection);
        break;
      case fieldRestart:
        if (shownRejection) {
          ++rejected;
          ASSERT_FALSE(oracleAccepts(text, kind)) << "rejected \"" << text << "\"";
        } else {
          ++gaveUp;
        }
        break;
      case fieldAborted:
        ++ended;
        // An abort is only allowed once every queued record has been read.
        ASSERT_TRUE(console.scriptDone());
        break;
      default: FAIL() << "result " << result;
    }
  }
  // The sequences reach every way out often enough to mean something.
  EXPECT_GT(accepted, 300);
  EXPECT_GT(rejected, 300);
  EXPECT_GT(gaveUp, 100);
  EXPECT_GT(ended, 30);
}

}  // namespace
}  // namespace visor
