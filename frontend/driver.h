#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <system_error>

#include "common/user_settings.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace visor {

// What a run needs from outside; tests replace any of it.
struct RunContext {
  Console& console;
  FileSystem& files;
  std::error_code (*startThread)(std::function<void()> body);
  int (*generator)(const UserSettings& settings);
  // Both written only after the console is restored.
  std::FILE* output;  // standard output: the four messages the tool always had
  std::FILE* errors;  // standard error: one line for anything else that went wrong
  // Entries given on the command line: no form, and no key at the end.
  std::optional<UserSettings> entries = std::nullopt;
};

RunContext processRunContext(Console& console);

// The form, until all three entries are accepted into `settings`: 0, or
// the exit code of a run that ends there (the input ended, an
// interruption, no console output), with the console restored.
int readForm(const RunContext& context, UserSettings& settings);

// The whole run, from console set-up to the final key (without form and
// key when the entries are given). Returns the exit code: 0 after a
// complete file, 1 after a failure that was reported (without console
// output too: -1 would read as 255 on Linux), 128 + the signal after an
// interruption.
int runVisor(const RunContext& context);

}  // namespace visor
