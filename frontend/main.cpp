/*
 * Reads the command-line arguments and then does one of three things. It prints the help or
 * version text, or it reports a refused command line on stderr with the bad-arguments status, or
 * it runs visor. A form run opens a full console that needs the form's size and uses
 * windowTooSmall for its refusal message. A run with entries given opens a line console and copies
 * the entries into the run context. The result of runVisor is handed to endProcess rather than
 * returned from main.
 */
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/command_line.h"
#include "frontend/driver.h"
#include "frontend/layout.h"
#include "platform/process.h"
#include "platform/process_console.h"

using visor::CommandLine;

namespace {

// Builds the refusal text that processConsole shows when the window is smaller than the form. It
// names both sizes and the argument form that needs no window.
std::string windowTooSmall(visor::ConsoleSize needed, visor::ConsoleSize actual) {
  return "visor needs a window of at least " + std::to_string(needed.columns) + " columns and " +
         std::to_string(needed.rows) + " rows; this one has " + std::to_string(actual.columns) + " columns and " +
         std::to_string(actual.rows) +
         " rows. Please enlarge the window, or give the entries as arguments: "
         "visor CALIBRATING_POINT TEMPERATURE SPEED (see visor --help).";
}

}  // namespace

int main(int argc, char** argv) {
  visor::describeCrashes("visor", visor::layout::notWritten);
  // Skips argv[0]; the views point into argv, which stays alive for the whole process.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const CommandLine line = visor::readCommandLine(arguments);
  switch (line.action) {
    case CommandLine::Action::Help: std::fputs(visor::helpText().c_str(), stdout); return 0;
    case CommandLine::Action::Version: std::fputs(visor::versionText().c_str(), stdout); return 0;
    case CommandLine::Action::Refused:
      std::fprintf(stderr, "visor: %s\n", line.problem.c_str());
      return visor::exitBadArguments;
    case CommandLine::Action::Form:
    case CommandLine::Action::Entries: break;
  }
  // Only Form and Entries reach this point, because every other action has already returned.
  const bool given = line.action == CommandLine::Action::Entries;
  visor::RunContext context = visor::processRunContext(
      given ? visor::processLineConsole() : visor::processConsole({visor::layout::formSize, windowTooSmall}));
  if (given) context.entries = line.entries;
  // The generator thread may still be returning; the process ends with it.
  visor::endProcess(visor::runVisor(context));
}
