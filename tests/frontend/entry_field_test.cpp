/*
 * Tests readNumberField by queueing keys on a MemoryConsole, reading into a 16-byte buffer and
 * checking the status it returns, the text it leaves, its echo on the screen and any rejection
 * pause. KeyTable checks keyEffect's mapping from key code to Store, GiveUp or Ignore on its own.
 * The other tests cover giving up, the ten-character limit, which input records are taken, and an
 * input that runs out or is stopped.
 */
#include "frontend/entry_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/console/key_codes.h"
#include "support/memory_console.h"

namespace visor {
namespace {

// Every field in these tests is read at column 4 of this row, and its echo is checked on the same
// row.
constexpr std::int16_t row = 16;

// One read's outcome together with its own console, so each case starts from an empty script and a
// blank screen.
struct FieldRun {
  int result = 0;
  std::string text;
  MemoryConsole console;
};

// The buffer is filled with 'x' first so that any byte the field writes past its first ten shows
// up. The text is then copied up to the first zero byte the field wrote.
void run(FieldRun& field, EntryKind kind) {
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  field.result = readNumberField(field.console, Coord{4, row}, buffer, kind);
  field.text = buffer;
  for (int i = 10; i < 16; ++i) EXPECT_EQ(buffer[i], 'x') << "byte " << i << " must stay untouched";
}

// The column where the typed text is echoed for each kind: 67 for Calibration, 81 for Temperature
// and 62 for Speed.
int firstEchoColumn(EntryKind kind) {
  return kind == EntryKind::Calibration ? 67 : kind == EntryKind::Temperature ? 81 : 62;
}

// By the table, Calibration accepts an empty entry, a lone sign or point, and values from -40 to
// 200 (199.9999 passes, -40.5 and 201 fail). Temperature accepts 170 to 270 and Speed 80 to 600,
// and both reject an empty entry. Malformed signs or points are rejected.
TEST(EntryField, ValidatesFormAndRangeOnEnter) {
  struct Case {
    EntryKind kind;
    const char* typed;
    bool accepted;
  } cases[] = {
      {EntryKind::Calibration, "", true},
      {EntryKind::Calibration, "-", true},
      {EntryKind::Calibration, ".", true},
      {EntryKind::Calibration, "-.", true},
      {EntryKind::Calibration, "-40", true},
      {EntryKind::Calibration, "200", true},
      {EntryKind::Calibration, "-40.5", false},
      {EntryKind::Calibration, "201", false},
      {EntryKind::Calibration, "--5", false},
      {EntryKind::Calibration, "-5-", false},
      {EntryKind::Calibration, "1.2.3", false},
      {EntryKind::Calibration, "1..2", false},
      {EntryKind::Calibration, "5-3", true},  // reads as 5 and stays as typed
      {EntryKind::Calibration, "199.9999", true},
      {EntryKind::Temperature, "", false},
      {EntryKind::Temperature, "170", true},
      {EntryKind::Temperature, "270", true},
      {EntryKind::Temperature, "169", false},
      {EntryKind::Temperature, "271", false},
      {EntryKind::Temperature, "0200", true},
      {EntryKind::Speed, "", false},
      {EntryKind::Speed, "80", true},
      {EntryKind::Speed, "600", true},
      {EntryKind::Speed, "79", false},
      {EntryKind::Speed, "601", false},
  };
  for (const Case& c : cases) {
    FieldRun field;
    field.console.typeKeys(std::string(c.typed) + "\n");
    run(field, c.kind);
    SCOPED_TRACE(c.typed);
    // The buffer must hold exactly what was typed, even "5-3" or "0200".
    EXPECT_EQ(field.text, c.typed);  // nothing is normalised
    // Ten cells are compared with the text padded by spaces, so the field may draw nothing past
    // what was typed.
    EXPECT_EQ(textAt(field.console.screen, firstEchoColumn(c.kind), row, 10),
              (std::string(c.typed) + "          ").substr(0, 10));
    // An accepted entry returns without a pause and uses the whole script, the release of Enter
    // included.
    if (c.accepted) {
      EXPECT_EQ(field.result, fieldAccepted);
      EXPECT_TRUE(field.console.sleeps.empty());
      EXPECT_TRUE(field.console.scriptDone());  // Enter's release was taken too
    } else {
      // A rejected entry pauses once for 4000 ms, shows a single line, and leaves row 14 blank
      // from column 4 once it returns.
      EXPECT_EQ(field.result, fieldRestart);
      ASSERT_EQ(field.console.sleeps, std::vector<std::uint32_t>{4000});
      // The message stands over the progress label during the pause, then goes.
      EXPECT_EQ(textAt(field.console.screensAtSleep[0], 4, 14, 41), "Error:            typed number is invalid");
      EXPECT_EQ(textAt(field.console.screen, 4, 14, 41), std::string(41, ' '));
      EXPECT_EQ(field.console.shownLines.size(), 1u);
    }
  }
}

// Digits from the top row (0x30 to 0x39) and from the keypad (0x60 to 0x69) store their digit for
// every kind. Minus and point keys store only for Calibration and give up for the other kinds. The
// edit and cancel keys give up for all kinds. Any other key, including the codes on either side of
// both digit ranges, is ignored.
TEST(EntryField, KeyTable) {
  using K = KeyEffect::Kind;
  struct Case {
    std::uint16_t code;
    K calibration;
    K other;
    char character;
  } cases[] = {
      {0x30, K::Store, K::Store, '0'},           {0x39, K::Store, K::Store, '9'},
      {0x60, K::Store, K::Store, '0'},           {0x69, K::Store, K::Store, '9'},
      {vk::subtract, K::Store, K::GiveUp, '-'},  {vk::oemMinus, K::Store, K::GiveUp, '-'},
      {vk::decimal, K::Store, K::GiveUp, '.'},   {vk::oemComma, K::Store, K::GiveUp, '.'},
      {vk::oemPeriod, K::Store, K::GiveUp, '.'}, {vk::cancel, K::GiveUp, K::GiveUp, 0},
      {vk::back, K::GiveUp, K::GiveUp, 0},       {vk::clear, K::GiveUp, K::GiveUp, 0},
      {vk::del, K::GiveUp, K::GiveUp, 0},        {vk::oemReset, K::GiveUp, K::GiveUp, 0},
      {vk::oemClear, K::GiveUp, K::GiveUp, 0},   {0x41, K::Ignore, K::Ignore, 0},
      {vk::space, K::Ignore, K::Ignore, 0},      {0x25, K::Ignore, K::Ignore, 0},
      {0x70, K::Ignore, K::Ignore, 0},  // left arrow, F1
      {0x10, K::Ignore, K::Ignore, 0},           {0x2F, K::Ignore, K::Ignore, 0},
      {0x3A, K::Ignore, K::Ignore, 0},           {0x6A, K::Ignore, K::Ignore, 0},
  };
  for (const Case& c : cases) {
    KeyEffect calibration = keyEffect(c.code, EntryKind::Calibration);
    EXPECT_EQ(calibration.kind, c.calibration) << c.code;
    // The character is checked only for keys that store one.
    if (c.calibration == K::Store) {
      EXPECT_EQ(calibration.character, c.character) << c.code;
    }
    // Temperature and Speed must give the same effect for every key, so one expected column covers
    // both.
    for (EntryKind kind : {EntryKind::Temperature, EntryKind::Speed})
      EXPECT_EQ(keyEffect(c.code, kind).kind, c.other) << c.code;
  }
}

// A give-up key returns fieldRestart at once, with no pause and no message, and leaves the text
// typed before it in the buffer.
TEST(EntryField, GivingUpIsImmediateAndKeepsTheText) {
  struct Case {
    EntryKind kind;
    std::string typed;
    std::string kept;
  } cases[] = {
      {EntryKind::Calibration, "12\b", "12"},
      {EntryKind::Speed, "23-", "23"},  // "-" and "." end a temperature or a speed entry
      {EntryKind::Temperature, "2.", "2"},
  };
  for (const Case& c : cases) {
    FieldRun field;
    // The "7" and Enter after the give-up key would change the text or the result if the field
    // went on reading.
    field.console.typeKeys(c.typed + "7\n");
    run(field, c.kind);
    EXPECT_EQ(field.result, fieldRestart) << c.typed;
    EXPECT_EQ(field.text, c.kept);
    EXPECT_TRUE(field.console.sleeps.empty());
    EXPECT_TRUE(field.console.shownLines.empty());
  }
}

// Nine digits fill the field, and a tenth empties it. The Enter that follows then accepts the
// empty text, which Calibration allows. Twelve cells from column 66 must be blank.
TEST(EntryField, TheTenthCharacterEmptiesTheField) {
  FieldRun field;
  field.console.typeKeys("123456789");
  field.console.typeKeys("0\n");
  run(field, EntryKind::Calibration);
  EXPECT_EQ(field.result, fieldAccepted);
  EXPECT_EQ(field.text, "");
  EXPECT_EQ(textAt(field.console.screen, 66, row, 12), std::string(12, ' '));

  // Nine digits are kept and echoed in full. 123456789 is above 200, so the entry is rejected.
  FieldRun nine;
  nine.console.typeKeys("123456789\n");
  run(nine, EntryKind::Calibration);
  EXPECT_EQ(nine.text, "123456789");
  EXPECT_EQ(nine.result, fieldRestart);  // out of range, but shown in full first
  EXPECT_EQ(textAt(nine.console.screen, 67, row, 9), "123456789");
}

// A read of several records comes only from this in-memory console: the
// real backends read one record at a time (wine_console.sh writes keys in
// one go into the Windows console and finds every one of them taken).
TEST(EntryField, OnlyKeyPressesAndTheFirstRecordOfAReadCount) {
  // These build key-down and key-up records for a virtual key code.
  auto press = [](std::uint16_t code) { return InputRecord{keyEventType, true, code}; };
  auto release = [](std::uint16_t code) { return InputRecord{keyEventType, false, code}; };
  FieldRun field;
  field.console.queueRecords({press(0x31), press(0x32), press(0x33)});  // a paste: only "1"
  field.console.queueRecords({release(0x31)});
  field.console.queueRecords({InputRecord{0x0002, true, 0x34}});  // a mouse event
  field.console.queueRecords({press(0x39)});
  field.console.queueRecords({release(vk::enter)});  // a release of Enter ends the entry
  field.console.queueRecords({press(0x35)});         // taken by the read after acceptance
  field.console.queueRecords({press(0x36)});
  // The field takes "1" from the paste and "9". It skips the release of "1" and the mouse record,
  // and the release of Enter ends the entry with "19".
  run(field, EntryKind::Temperature);
  EXPECT_EQ(field.text, "19");
  EXPECT_EQ(field.result, fieldRestart);  // 19 is no temperature
  // After Enter is pressed, the field reads one more record, which here is the "5" and not a
  // release.
  FieldRun accepted;
  accepted.console.typeKeys("210");
  accepted.console.queueRecords({press(vk::enter)});
  accepted.console.queueRecords({press(0x35)});
  accepted.console.queueRecords({press(0x36)});
  run(accepted, EntryKind::Temperature);
  EXPECT_EQ(accepted.result, fieldAccepted);
  EXPECT_EQ(accepted.text, "210");
  // pendingInputCount reports the number of records still queued through its out-parameter.
  std::uint32_t pending = 0;
  accepted.console.pendingInputCount(pending);
  EXPECT_EQ(pending, 1u);  // the "5" was read and dropped, the "6" waits
}

// When the script runs out before Enter, or a queued stop comes before the remaining keys, the
// field returns fieldAborted. The text typed before the stop stays in the buffer.
TEST(EntryField, EndsWhenNoMoreKeysCanCome) {
  FieldRun ended;
  ended.console.typeKeys("12");
  run(ended, EntryKind::Calibration);
  EXPECT_EQ(ended.result, fieldAborted);

  FieldRun stopped;
  stopped.console.typeKeys("1");
  stopped.console.queueStop(130);
  stopped.console.typeKeys("2\n");
  run(stopped, EntryKind::Calibration);
  EXPECT_EQ(stopped.result, fieldAborted);
  EXPECT_EQ(stopped.text, "1");
}

}  // namespace
}  // namespace visor
