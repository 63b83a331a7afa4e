#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "common/user_settings.h"

namespace visor::preflight {

// Told each line of the program with its number (from 1), "\n" included;
// returns false to stop the run there.
using ProgramLineVisitor = std::function<bool(std::uint64_t number, std::string_view line)>;

// Runs the project's own generator for `settings`, its calibrating point
// replaced by the 32-bit value `calibration` (the file shows the point only
// through the heights that follow from that value), and hands each line
// to `visit`, the end marker aside. Nothing is written anywhere.
void runProgram(const UserSettings& settings, float calibration, const ProgramLineVisitor& visit);

// The calibrating point as the generator takes it from the text.
float calibrationValue(const UserSettings& settings);

}  // namespace visor::preflight
