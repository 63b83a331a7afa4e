/*
 * Checks an entry text for its kind: at most nine characters, digits only, and for calibration
 * also minus signs and points. entryIsValid then judges a terminated copy of it in a 16-byte
 * buffer.
 */
#include "entry_texts.h"

#include <algorithm>
#include <cstring>

#include "frontend/entry_field.h"

namespace visor::preflight {

bool isAcceptedEntry(std::string_view text, EntryKind kind) {
  const std::string_view allowed = kind == EntryKind::Calibration ? "0123456789-." : "0123456789";
  if (text.size() > 9 || text.find_first_not_of(allowed) != std::string_view::npos) return false;
  char buffer[16];
  setEntry(buffer, text);
  return entryIsValid(buffer, kind);
}

void setEntry(char (&buffer)[16], std::string_view text) {
  const std::size_t length = std::min(text.size(), sizeof buffer - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

}  // namespace visor::preflight
