// visor-inspect: checks a G-code file of visor's dialect and estimates the
// print. The work is in the library; this only wires the
// command line, the progress line and the output together.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "inspect_file.h"
#include "progress_line.h"
#include "report_text.h"

namespace {

using namespace visor::inspect;

// Status for unreadable input or bad arguments; statuses 0 and 1 come from exitStatusOf.
constexpr int kUnreadable = 2;

constexpr std::string_view kUsage =
    "usage: visor-inspect FILE.g\n"
    "Checks a G-code file (commands, closing sequence, malformed lines),\n"
    "reports bounds, layers, filament, an estimated print time and warnings.\n"
    "Exit status: 0 complete, 1 truncated or malformed, 2 unreadable or bad arguments.\n";

struct Arguments {
  std::string input;
  bool help = false;
};

// False when the arguments make no sense.
bool parseArguments(int argc, char** argv, Arguments& arguments) {
  bool optionsOver = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!optionsOver && (argument == "-h" || argument == "--help")) {
      arguments.help = true;
    } else if (!optionsOver && argument == "--") {
      optionsOver = true;
    } else if (!optionsOver && argument.size() > 1 && argument.front() == '-') {
      return false;
    } else {
      if (!arguments.input.empty()) return false;
      arguments.input = argument;
    }
  }
  // Help alone is enough; otherwise exactly one input is required, so no arguments at all gives
  // usage on stderr and status 2.
  return arguments.help || !arguments.input.empty();
}

void printTo(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!parseArguments(argc, argv, arguments)) {
    printTo(stderr, kUsage);
    return kUnreadable;
  }
  if (arguments.help) {
    printTo(stdout, kUsage);
    return 0;
  }

  FileInspection outcome;
  {
    // Scoped to this block so the progress line is destroyed before any report is printed; the
    // flag says whether stderr is a terminal.
    ProgressLine progress(::isatty(STDERR_FILENO) == 1);
    outcome = inspectFile(arguments.input, nullptr,
                          [&progress](std::uint64_t done, std::uint64_t total) {
                            progress.update(done, total);
                          });
  }
  // An unreadable file prints the library's error text and exits before any report.
  if (!outcome.readable) {
    printTo(stderr, "visor-inspect: cannot read '" + arguments.input + "': " + outcome.error +
                        "\n");
    return kUnreadable;
  }

  printTo(stdout, formatReport(outcome.inspection, arguments.input));
  // The report goes to stdout, and the status reflects the inspection's outcome.
  return exitStatusOf(outcome.inspection);
}
