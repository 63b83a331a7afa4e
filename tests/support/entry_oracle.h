#pragma once

#include <cstdint>
#include <string>

#include "common/entry_rules.h"

namespace visor::testing {

// The entry field's rules as the form promises them, written apart from
// the field's code to check it against.
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A text of the field: digits, and for a calibration "-" and "."; a second
// "-" only counts after a leading one ("5-3" is 5), a second "." never
// passes; the number in front (none reads as 0) must lie in the kind's
// range. Compared exactly: integer part and whether any fraction digit is
// not zero.
inline bool oracleAccepts(const std::string& text, EntryKind kind) {
  for (char c : text) {
    if (!isDigit(c) && (kind != EntryKind::Calibration || (c != '-' && c != '.'))) return false;
  }
  if (!text.empty() && text[0] == '-' && text.find('-', 1) != std::string::npos) return false;
  if (text.find('.') != text.rfind('.')) return false;
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++at;
  std::uint64_t whole = 0;
  for (; at < text.size() && isDigit(text[at]); ++at) whole = whole * 10 + static_cast<std::uint64_t>(text[at] - '0');
  bool fraction = false;
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && isDigit(text[at]); ++at) fraction = fraction || text[at] != '0';
  }
  auto atMost = [&](std::uint64_t bound) { return whole < bound || (whole == bound && !fraction); };
  switch (kind) {
    case EntryKind::Calibration: return negative ? atMost(40) : atMost(200);
    case EntryKind::Temperature: return whole >= 170 && atMost(270);
    case EntryKind::Speed: return whole >= 80 && atMost(600);
  }
  return false;
}

}  // namespace visor::testing
