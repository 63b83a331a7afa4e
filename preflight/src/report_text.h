#pragma once

#include <string>
#include <string_view>

#include "findings.h"

namespace visor::inspect {

// The plain-text report, one finding per line, each line ending in "\n".
std::string formatReport(const Inspection& inspection, std::string_view fileName);

// "2 h 13 min 5 s", "4 min 0 s", "12 s": rounded to the second.
std::string formatDuration(double minutes);

}  // namespace visor::inspect
