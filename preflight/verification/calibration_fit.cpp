#include "preflight/verification/calibration_fit.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/entry_rules.h"
#include "preflight/verification/program_run.h"

namespace visor::preflight {

namespace {

// 32-bit floats as unsigned keys in the order of their values, -0 just
// below +0, so that a search by halves can walk them.
std::uint32_t keyOf(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

float valueOf(std::uint32_t key) { return std::bit_cast<float>((key & 0x80000000u) != 0 ? key & 0x7fffffffu : ~key); }

// Below 0 when the program's height is lower than the file's, above when
// higher. A text that is no number counts as higher than every height,
// which keeps the order the search relies on.
int compareHeights(std::string_view program, std::string_view found) {
  double programValue = 0.0, foundValue = 0.0;
  std::from_chars(program.data(), program.data() + program.size(), programValue);
  const char* end = found.data() + found.size();
  if (std::from_chars(found.data(), end, foundValue).ec != std::errc{}) return -1;
  if (programValue != foundValue) return programValue < foundValue ? -1 : 1;
  // The same value: "-0.000" against "0.000", or a text not as printed.
  return program.starts_with('-') && !found.starts_with('-')   ? -1
         : !program.starts_with('-') && found.starts_with('-') ? 1
                                                               : -1;
}

struct Trial {
  std::size_t firstMiss;  // heights.size() when all agree
  int direction;          // of the program's height against the file's there
};

// One run of the generator, stopped at the first height that disagrees.
Trial tryCalibration(const UserSettings& settings, float value, std::span<const HeightLine> heights, std::size_t from) {
  Trial trial{heights.size(), 0};
  std::size_t next = from;
  if (next == heights.size()) return trial;
  visitProgram(settings, value, [&](std::uint64_t number, std::string_view line) {
    const HeightLine& height = heights[next];
    if (number < height.line.number) return true;
    line.remove_suffix(1);
    const std::string_view printed = line.substr(height.heightAt);
    if (printed != height.height()) {
      trial = {next, compareHeights(printed, height.height())};
      return false;
    }
    return ++next < heights.size();
  });
  return trial;
}

CalibrationFit search(const UserSettings& settings, std::span<const HeightLine> heights, std::size_t from) {
  // The heights printed rise with the calibrating point, so below the
  // values that explain the longest run the first disagreement is too low,
  // above them too high.
  CalibrationFit best{0.0f, from, from};
  std::int64_t low = keyOf(-40.0f), high = keyOf(200.0f);
  while (low <= high) {
    const std::int64_t middle = low + (high - low) / 2;
    const float value = valueOf(static_cast<std::uint32_t>(middle));
    const Trial trial = tryCalibration(settings, value, heights, from);
    if (trial.firstMiss >= best.to) best = {value, from, trial.firstMiss};
    if (trial.firstMiss == heights.size()) break;
    if (trial.direction < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return best;
}

}  // namespace

CalibrationFit fitCalibration(const UserSettings& settings, std::span<const HeightLine> heights) {
  const CalibrationFit fit = search(settings, heights, 0);
  // A damaged first height leaves at most itself explained.
  if (fit.to <= 1 && heights.size() > 1) {
    const CalibrationFit withoutFirst = search(settings, heights, 1);
    if (withoutFirst.to == heights.size()) return withoutFirst;
  }
  return fit;
}

std::optional<std::string> calibrationText(const UserSettings& settings, float value,
                                           std::span<const HeightLine> heights) {
  const double exact = static_cast<double>(value);
  for (int decimals = 0; decimals <= 8; ++decimals) {
    // The nearest text with this many decimals, then its neighbours.
    const double scale = std::pow(10.0, decimals);
    const double nearest = std::round(exact * scale);
    for (const double step : {0.0, -1.0, 1.0}) {
      char text[32];
      const double candidate = (nearest + step) / scale;
      // Negative zero keeps its sign: "-0" is the text that gives it.
      const double signedCandidate = candidate == 0.0 ? std::copysign(0.0, exact) : candidate;
      auto [end, error] =
          std::to_chars(text, text + sizeof text - 1, signedCandidate, std::chars_format::fixed, decimals);
      if (error != std::errc{}) continue;
      *end = '\0';
      const std::string_view candidateText(text, static_cast<std::size_t>(end - text));
      if (!isAcceptedEntry(candidateText, EntryKind::Calibration)) continue;
      UserSettings trial = settings;
      setEntry(trial.calibrationText, candidateText);
      const float candidateValue = calibratingPoint(trial.calibrationText);
      if (candidateValue == value && std::signbit(candidateValue) == std::signbit(value)) {
        return std::string(text);
      }
      if (!heights.empty() && tryCalibration(settings, candidateValue, heights, 0).firstMiss == heights.size()) {
        return std::string(text);
      }
    }
  }
  return std::nullopt;
}

}  // namespace visor::preflight
