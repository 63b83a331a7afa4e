/*
 * Holds the entry rules and the tests built on them. entryRule gives each kind's range and says
 * whether "-" and "." may appear. entryIsValid checks a finished NUL-terminated text, first its
 * form and then its range. isAcceptedEntry first applies the field's character filter and
 * nine-character limit, then copies the text into a 16-byte buffer and runs entryIsValid on it.
 */
#include "common/entry_rules.h"

#include <algorithm>
#include <cstring>

#include "common/text_number.h"

namespace visor {

EntryRule entryRule(EntryKind kind) {
  switch (kind) {
    case EntryKind::Calibration: return {-40.0, 200.0, true};
    case EntryKind::Temperature: return {170.0, 270.0, false};
    case EntryKind::Speed: break;
  }
  // Speed, and any value outside the three enumerators, ends here with the range 80 to 600.
  return {80.0, 600.0, false};
}

bool entryIsValid(const char* text, EntryKind kind) {
  // A text that starts with "-" may hold no other "-": "--5" fails here, while "5-" reaches the
  // range test.
  if (text[0] == '-' && std::strchr(text + 1, '-') != nullptr) return false;
  const char* point = std::strchr(text, '.');
  // A second "." fails the form test, so "1.2.3" is refused before any value is read.
  if (point != nullptr && std::strchr(point + 1, '.') != nullptr) return false;
  // Only the leading number counts; any characters after it are ignored.
  double value = leadingDecimalValue(text);
  EntryRule rule = entryRule(kind);
  return value >= rule.lowest && value <= rule.highest;
}

bool isAcceptedEntry(std::string_view text, EntryKind kind) {
  const std::string_view kept = entryRule(kind).signAndPoint ? "0123456789-." : "0123456789";
  // entryTextBytes is 10, so a text of ten or more characters is refused and nine is the longest
  // accepted.
  if (text.size() >= entryTextBytes || text.find_first_not_of(kept) != std::string_view::npos) return false;
  char buffer[16];
  // The text is at most nine characters here, so setEntry never cuts it.
  setEntry(buffer, text);
  return entryIsValid(buffer, kind);
}

std::string entryRequirement(EntryKind kind) {
  const EntryRule rule = entryRule(kind);
  return "a number from " + std::to_string(static_cast<int>(rule.lowest)) + " to " +
         std::to_string(static_cast<int>(rule.highest)) +
         ", at most nine characters: " + (rule.signAndPoint ? "digits, \"-\" and \".\"" : "digits only");
}

void setEntry(char (&buffer)[16], std::string_view text) {
  const std::size_t length = std::min(text.size(), sizeof buffer - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

float calibratingPoint(const char* calibrationText) {
  const char* text = calibrationText;
  const double z = text[0] == '-' ? -leadingDecimalValue(text + 1) : leadingDecimalValue(text);
  return static_cast<float>(z);
}

}  // namespace visor
