#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/user_settings.h"

namespace visor {

// What the arguments ask for. Without any, the form; with three entries,
// the file for them, checked as the form checks typed ones.
struct CommandLine {
  enum class Action { Form, Entries, Help, Version, Refused } action = Action::Form;
  UserSettings entries;  // for Entries
  std::string problem;   // for Refused: the one line that says why
};

inline constexpr int exitBadArguments = 2;

CommandLine readCommandLine(std::span<const std::string_view> arguments);

// What --help prints, and --version.
std::string helpText();
std::string versionText();

}  // namespace visor
