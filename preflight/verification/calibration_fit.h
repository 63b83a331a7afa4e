#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "common/user_settings.h"
#include "preflight/verification/comparison.h"

namespace visor::preflight {

struct CalibrationFit {
  float value = 0.0f;
  // The heights [from, to) are the generator's for that value: all of them
  // when the file's heights are the tool's. `from` is 1 when only the
  // first height stands against the value.
  std::size_t from = 0;
  std::size_t to = 0;

  std::size_t firstMiss(std::size_t count) const { return from == 1 ? 0 : to < count ? to : count; }
};

// The 32-bit calibrating point whose heights, as the generator prints them,
// agree with the file's for the longest run from the first. Each height the
// generator prints rises with the calibrating point, so a search by halves
// over every 32-bit value from -40 to 200 finds it, each trial run of the
// generator stopping at its first height that disagrees. When the best
// explains no more than the very first height (line 2), that line may be
// the damaged one: the search is made again without it.
CalibrationFit fitCalibration(const UserSettings& settings, std::span<const HeightLine> heights);

// The shortest calibrating point the entry field accepts that gives the
// same heights as `value`, e.g. "0.3" or "0.0625"; nullopt when no text of
// at most nine characters does.
std::optional<std::string> calibrationText(const UserSettings& settings, float value,
                                           std::span<const HeightLine> heights);

}  // namespace visor::preflight
