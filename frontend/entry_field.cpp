#include "frontend/entry_field.h"

#include <algorithm>
#include <cstring>

#include "common/text_number.h"
#include "frontend/console_text.h"
#include "frontend/layout.h"
#include "platform/console/key_codes.h"

namespace visor {

namespace {

constexpr int textBytes = 10;
constexpr std::uint32_t recordsPerRead = 7;
constexpr std::uint32_t rejectionPauseMs = 4000;

struct FieldRule {
  std::int16_t firstEchoColumn;
  double lowest;
  double highest;
  bool signAndPoint;  // "-" and "." are characters of the text
};

constexpr FieldRule ruleFor(EntryKind kind) {
  switch (kind) {
    case EntryKind::Calibration: return {67, -40.0, 200.0, true};
    case EntryKind::Temperature: return {81, 170.0, 270.0, false};
    case EntryKind::Speed: break;
  }
  return {62, 80.0, 600.0, false};
}

KeyEffect signOrPoint(char character, EntryKind kind) {
  if (ruleFor(kind).signAndPoint) return {KeyEffect::Kind::Store, character};
  return {KeyEffect::Kind::GiveUp, 0};
}

int reject(Console& console) {
  writeAt(console, layout::rejectionAt, layout::rejection);
  console.showLine(layout::rejection, LineUse::Transient);
  console.sleep(rejectionPauseMs);
  writeAt(console, layout::rejectionAt, std::string_view("                                         "));
  return fieldRestart;
}

}  // namespace

KeyEffect keyEffect(std::uint16_t code, EntryKind kind) {
  if (code >= vk::digit0 && code <= vk::digit0 + 9)
    return {KeyEffect::Kind::Store, static_cast<char>('0' + (code - vk::digit0))};
  if (code >= vk::numpad0 && code <= vk::numpad0 + 9)
    return {KeyEffect::Kind::Store, static_cast<char>('0' + (code - vk::numpad0))};
  switch (code) {
    case vk::subtract:
    case vk::oemMinus: return signOrPoint('-', kind);
    case vk::decimal:
    case vk::oemComma:
    case vk::oemPeriod: return signOrPoint('.', kind);
    case vk::cancel:
    case vk::back:
    case vk::clear:
    case vk::del:
    case vk::oemReset:
    case vk::oemClear: return {KeyEffect::Kind::GiveUp, 0};
    default: return {};
  }
}

bool isAcceptedEntry(std::string_view text, EntryKind kind) {
  const std::string_view kept = ruleFor(kind).signAndPoint ? "0123456789-." : "0123456789";
  if (text.size() >= textBytes || text.find_first_not_of(kept) != std::string_view::npos) return false;
  char buffer[16];
  setEntry(buffer, text);
  return entryIsValid(buffer, kind);
}

std::string entryRequirement(EntryKind kind) {
  const FieldRule rule = ruleFor(kind);
  return "a number from " + std::to_string(static_cast<int>(rule.lowest)) + " to " +
         std::to_string(static_cast<int>(rule.highest)) +
         ", at most nine characters: " + (rule.signAndPoint ? "digits, \"-\" and \".\"" : "digits only");
}

void setEntry(char (&buffer)[16], std::string_view text) {
  const std::size_t length = std::min(text.size(), sizeof buffer - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

bool entryIsValid(const char* text, EntryKind kind) {
  if (text[0] == '-' && std::strchr(text + 1, '-') != nullptr) return false;
  const char* point = std::strchr(text, '.');
  if (point != nullptr && std::strchr(point + 1, '.') != nullptr) return false;
  double value = leadingDecimalValue(text);
  FieldRule rule = ruleFor(kind);
  return value >= rule.lowest && value <= rule.highest;
}

int readNumberField(Console& console, Coord position, char* buffer, EntryKind kind) {
  const FieldRule rule = ruleFor(kind);
  std::memset(buffer, 0, textBytes);
  int index = 0;
  auto echoColumn = static_cast<std::int16_t>(rule.firstEchoColumn - 1);
  InputRecord records[recordsPerRead];

  for (;;) {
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
          buffer[index] = effect.character;
          ++echoColumn;
          console.setCursorPosition(Coord{echoColumn, position.row});
          console.write(&effect.character, 1);
          ++index;
        }
      }
    }
    // No text holds ten characters: the tenth empties the field.
    if (index == textBytes) {
      writeAt(console, Coord{rule.firstEchoColumn, position.row}, std::string_view("          "));
      std::memset(buffer, 0, textBytes);
      index = 0;
      echoColumn = static_cast<std::int16_t>(rule.firstEchoColumn - 1);
    }
  }
}

}  // namespace visor
