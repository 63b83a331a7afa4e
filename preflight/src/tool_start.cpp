#include "tool_start.h"

#include <array>
#include <optional>
#include <string_view>

#include "frontend/entry_field.h"
#include "frontend/entry_kind.h"

namespace visor::preflight {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An entry text of digits as the entry field lets through: one to nine.
bool isDigitText(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// "%.3f": an optional minus, digits, a point and three digits.
bool isHeightText(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const std::size_t point = text.find('.');
  if (point == 0 || point == std::string_view::npos || text.size() - point != 4) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != point && !isDigit(text[i])) return false;
  }
  return true;
}

// The text between `prefix` and `suffix` that fills the whole line.
std::optional<std::string_view> between(std::string_view line, std::string_view prefix, std::string_view suffix = {}) {
  if (!line.starts_with(prefix) || !line.ends_with(suffix) || line.size() < prefix.size() + suffix.size()) {
    return std::nullopt;
  }
  return line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
}

enum Shape { kG90, kTravel, kFan, kHeater, kFirstXMove, kShapeCount };

// The entry text a line of `shape` carries, or nullopt when it lacks the shape.
std::optional<std::string_view> shapeText(std::string_view line, int shape) {
  switch (shape) {
    case kG90: return line == "G90" ? std::optional<std::string_view>("") : std::nullopt;
    case kTravel:
      if (auto z = between(line, "G1 F600 X-70.000 Y72.000 Z"); z && isHeightText(*z)) return z;
      return std::nullopt;
    case kFan:
      if (auto t = between(line, "M106 S"); t && isDigitText(*t)) return t;
      return std::nullopt;
    case kHeater:
      if (auto t = between(line, "M109 S"); t && isDigitText(*t)) return t;
      return std::nullopt;
    default:
      if (auto s = between(line, "G1 F", " E0.003 X-71.000"); s && isDigitText(*s)) return s;
      return std::nullopt;
  }
}

// A line end converted to CR LF leaves the shape; the comparison names it.
std::string_view withoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

ToolStart readToolStart(std::span<const std::string> firstLines) {
  ToolStart start;
  std::array<std::optional<std::string>, kShapeCount> found;
  int next = 0;
  for (const std::string& raw : firstLines.first(std::min(firstLines.size(), kStartLines))) {
    const std::string_view line = withoutCarriageReturn(raw);
    // The next shape, or a later one when lines are missing; a line of no
    // shape is one added or damaged.
    for (int shape = next; shape < kShapeCount; ++shape) {
      if (auto text = shapeText(line, shape)) {
        found[static_cast<std::size_t>(shape)] = std::string(*text);
        ++start.shapesFound;
        next = shape + 1;
        break;
      }
    }
  }
  // The temperature lines count as the tool's with one text: a file of
  // another kind often sets a fan speed and a temperature there.
  start.temperaturesDiffer = found[kFan] && found[kHeater] && *found[kFan] != *found[kHeater];
  if (start.temperaturesDiffer) --start.shapesFound;
  if (found[kTravel]) start.calibration = *found[kTravel];
  if (found[kFirstXMove]) start.speed = *found[kFirstXMove];
  // Two places carry the temperature. When they differ, one is damaged:
  // a text the tool would not accept is, else the fan's (the heater's
  // value is the one the printer acts on).
  const auto& fan = found[kFan];
  const auto& heater = found[kHeater];
  if (start.temperaturesDiffer) {
    const bool heaterAccepted = isAcceptedEntry(*heater, EntryKind::Temperature);
    const bool fanAccepted = isAcceptedEntry(*fan, EntryKind::Temperature);
    start.temperature = !heaterAccepted && fanAccepted ? *fan : *heater;
  } else if (heater || fan) {
    start.temperature = heater ? *heater : *fan;
  }
  return start;
}

}  // namespace visor::preflight
