#include "preflight/verification/tool_start.h"

#include <array>
#include <optional>
#include <string_view>

#include "common/entry_rules.h"
#include "preflight/verification/program_run.h"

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

enum Shape { g90, travel, fan, heater, firstXMove, shapeCount };

// One of the generator's first lines with its entry text cut out: the
// entry it carries, if any, lies between `before` and `after`.
struct StartShape {
  std::string before, after;
  bool carriesEntry = false;
};

std::array<std::string, shapeCount> firstProgramLines(const char* calibration, const char* temperature,
                                                      const char* speed) {
  UserSettings settings;
  setEntry(settings.calibrationText, calibration);
  setEntry(settings.temperatureText, temperature);
  setEntry(settings.speedText, speed);
  std::array<std::string, shapeCount> lines;
  visitProgram(settings, calibratingPoint(calibration), [&](std::uint64_t number, std::string_view line) {
    lines[number - 1] = line.substr(0, line.size() - 1);
    return number < shapeCount;
  });
  return lines;
}

// The generator's own first lines for two sets of entries that differ in
// every character: where a line changes, the text between the parts that
// stay is its entry's.
std::array<StartShape, shapeCount> startShapes() {
  const auto one = firstProgramLines("0", "1", "1");
  const auto other = firstProgramLines("1.111", "2", "2");
  std::array<StartShape, shapeCount> shapes;
  for (std::size_t i = 0; i < shapeCount; ++i) {
    const std::string_view a = one[i], b = other[i];
    if (a == b) {
      shapes[i].before = a;
      continue;
    }
    std::size_t front = 0, back = 0;
    while (a[front] == b[front]) ++front;
    while (a[a.size() - 1 - back] == b[b.size() - 1 - back]) ++back;
    shapes[i] = {std::string(a.substr(0, front)), std::string(a.substr(a.size() - back)), true};
  }
  return shapes;
}

// The entry text a line of `shape` carries, or nullopt when it lacks the shape.
std::optional<std::string_view> shapeText(std::string_view line, int shape) {
  static const std::array<StartShape, shapeCount> shapes = startShapes();
  const StartShape& start = shapes[static_cast<std::size_t>(shape)];
  if (!start.carriesEntry) return line == start.before ? std::optional<std::string_view>("") : std::nullopt;
  if (!line.starts_with(start.before) || !line.ends_with(start.after) ||
      line.size() < start.before.size() + start.after.size()) {
    return std::nullopt;
  }
  const auto text = line.substr(start.before.size(), line.size() - start.before.size() - start.after.size());
  const bool fits = shape == travel ? isHeightText(text) : isDigitText(text);
  return fits ? std::optional<std::string_view>(text) : std::nullopt;
}

// A line end converted to CR LF leaves the shape; the comparison names it.
std::string_view withoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

ToolStart readToolStart(std::span<const FoundLine> firstLines) {
  ToolStart start;
  std::array<std::optional<std::string>, shapeCount> found;
  int next = 0;
  for (const FoundLine& raw : firstLines.first(std::min(firstLines.size(), startLines))) {
    const std::string_view line = withoutCarriageReturn(raw.text);
    // The next shape, or a later one when lines are missing; a line of no
    // shape is one added or damaged.
    for (int shape = next; shape < shapeCount; ++shape) {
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
  start.temperaturesDiffer = found[fan] && found[heater] && *found[fan] != *found[heater];
  if (start.temperaturesDiffer) --start.shapesFound;
  if (found[travel]) start.calibration = *found[travel];
  if (found[firstXMove]) start.speed = *found[firstXMove];
  // Two places carry the temperature. When they differ, one is damaged:
  // a text the tool would not accept is, else the fan's (the heater's
  // value is the one the printer acts on).
  const auto& fanText = found[fan];
  const auto& heaterText = found[heater];
  if (start.temperaturesDiffer) {
    const bool heaterAccepted = isAcceptedEntry(*heaterText, EntryKind::Temperature);
    const bool fanAccepted = isAcceptedEntry(*fanText, EntryKind::Temperature);
    start.temperature = !heaterAccepted && fanAccepted ? *fanText : *heaterText;
  } else if (heaterText || fanText) {
    start.temperature = heaterText ? *heaterText : *fanText;
  }
  return start;
}

}  // namespace visor::preflight
