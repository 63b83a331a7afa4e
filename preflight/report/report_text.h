#pragma once

#include <string>
#include <string_view>

#include "preflight/gcode/findings.h"
#include "preflight/verification/verification.h"

namespace visor::preflight {

// The common filament, PLA of 1.75 mm: what the weight is reckoned with
// unless the command line says otherwise.
inline constexpr double defaultFilamentDiameter = 1.75;  // mm
inline constexpr double defaultFilamentDensity = 1.24;   // g/cm3

struct ReportOptions {
  PrinterVolume volume;
  double filamentDiameter = defaultFilamentDiameter;
  double filamentDensity = defaultFilamentDensity;
};

// The plain-text report, one finding per line, each line ending in "\n".
std::string formatReport(const Findings& findings, const Verification& verification, std::string_view fileName,
                         const ReportOptions& options = {});

// Eleven years: no print runs that long, and durations past it (a feed of
// F0.000...001) print as "more than 100000 h".
inline constexpr double longestHours = 100'000;

// "2 h 13 min 5 s", "4 min 0 s", "12 s": rounded to the second.
std::string formatDuration(double minutes);

// A line of the file as it can be shown: control bytes and bytes that are
// not ASCII written as \r, \t or \xNN.
std::string shownLine(std::string_view text);

}  // namespace visor::preflight
