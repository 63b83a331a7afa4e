#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "preflight/gcode/file_scan.h"
#include "preflight/report/report_text.h"

namespace visor::preflight {

struct Arguments {
  std::string input;
  std::string picture;
  bool help = false;
  bool version = false;
  ReportOptions report;
  VerifyMode verify = VerifyMode::automatic;
  UserSettings entries;
};

// Reads the command line (without the program's name). Returns what is
// wrong with it, or an empty string.
std::string parseArguments(const std::vector<std::string_view>& arguments, Arguments& parsed);

extern const std::string_view usageText;

}  // namespace visor::preflight
