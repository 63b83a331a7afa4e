/*
 * Reads one entry key by key from console input records. keyEffect maps each virtual key to
 * storing a character, giving up, or doing nothing. readNumberField polls the console, stores each
 * character and echoes it one column further right. On Enter it tests the text with entryIsValid.
 * A refused text shows the rejection message for four seconds and returns -1, and the caller then
 * restarts the whole form.
 */
#include "frontend/entry_field.h"

#include <cstring>

#include "frontend/layout.h"
#include "platform/console/key_codes.h"

namespace visor {

namespace {

// Up to seven records are taken per read, but only the first one is used.
constexpr std::uint32_t recordsPerRead = 7;
constexpr std::uint32_t rejectionPauseMs = 4000;

// The column of each kind's first echoed character. Any value other than the first two gets
// Speed's 62.
constexpr std::int16_t firstEchoColumn(EntryKind kind) {
  switch (kind) {
    case EntryKind::Calibration: return 67;
    case EntryKind::Temperature: return 81;
    case EntryKind::Speed: break;
  }
  return 62;
}

KeyEffect signOrPoint(char character, EntryKind kind) {
  // In a kind without sign and point, "-" or "." gives up, so pressing one restarts the form.
  if (entryRule(kind).signAndPoint) return {KeyEffect::Kind::Store, character};
  return {KeyEffect::Kind::GiveUp, 0};
}

int reject(Console& console) {
  writeAt(console, layout::rejectionAt, layout::rejection);
  console.showLine(layout::rejection, LineUse::Transient);
  console.sleep(rejectionPauseMs);
  // 41 spaces, as many characters as the rejection text, erase it.
  writeAt(console, layout::rejectionAt, std::string_view("                                         "));
  return fieldRestart;
}

}  // namespace

KeyEffect keyEffect(std::uint16_t code, EntryKind kind) {
  // Top-row digits and keypad digits both store the digit, found from the offset to digit 0.
  if (code >= vk::digit0 && code <= vk::digit0 + 9)
    return {KeyEffect::Kind::Store, static_cast<char>('0' + (code - vk::digit0))};
  if (code >= vk::numpad0 && code <= vk::numpad0 + 9)
    return {KeyEffect::Kind::Store, static_cast<char>('0' + (code - vk::numpad0))};
  switch (code) {
    case vk::subtract:
    case vk::oemMinus: return signOrPoint('-', kind);
    case vk::decimal:
    // A comma stores "." just as the period keys do.
    case vk::oemComma:
    case vk::oemPeriod: return signOrPoint('.', kind);
    case vk::cancel:
    case vk::back:
    case vk::clear:
    case vk::del:
    case vk::oemReset:
    // There is no editing inside a field: these keys give up, and the form starts over.
    case vk::oemClear: return {KeyEffect::Kind::GiveUp, 0};
    default: return {};
  }
}

int readNumberField(Console& console, Coord position, char* buffer, EntryKind kind) {
  const std::int16_t firstColumn = firstEchoColumn(kind);
  // Only the ten bytes the field may write are cleared; bytes 10 to 15 are left as they are.
  std::memset(buffer, 0, entryTextBytes);
  int index = 0;
  // Starts one column before the first, because it is incremented before each echo.
  auto echoColumn = static_cast<std::int16_t>(firstColumn - 1);
  InputRecord records[recordsPerRead];

  for (;;) {
    // Checked on every pass of the loop, even when no key is waiting.
    if (console.stopRequest() != 0 || console.inputEnded()) return fieldAborted;
    std::uint32_t pending = 0;
    std::uint32_t read = 0;
    if (console.pendingInputCount(pending) && pending > 0 && console.readInput(records, recordsPerRead, read) &&
        read > 0) {
      // Only the first record of a read counts; the rest are dropped.
      const InputRecord& record = records[0];
      if (record.eventType == keyEventType && record.virtualKeyCode == vk::enter) {
        // A press and a release of Enter both end the entry.
        if (!entryIsValid(buffer, kind)) return reject(console);
        console.readInput(records, recordsPerRead, read);  // as a rule, Enter's release
        return fieldAccepted;
      }
      if (record.eventType == keyEventType && record.keyDown) {
        KeyEffect effect = keyEffect(record.virtualKeyCode, kind);
        if (effect.kind == KeyEffect::Kind::GiveUp) return fieldRestart;
        if (effect.kind == KeyEffect::Kind::Store) {
          // index is at most 9 here, because the reset below brings it back to 0 when it reaches
          // 10.
          buffer[index] = effect.character;
          ++echoColumn;
          console.setCursorPosition(Coord{echoColumn, position.row});
          console.write(&effect.character, 1);
          ++index;
        }
      }
    }
    // No text holds ten characters: the tenth empties the field.
    if (index == entryTextBytes) {
      writeAt(console, Coord{firstColumn, position.row}, std::string_view("          "));
      std::memset(buffer, 0, entryTextBytes);
      index = 0;
      echoColumn = static_cast<std::int16_t>(firstColumn - 1);
    }
  }
}

}  // namespace visor
