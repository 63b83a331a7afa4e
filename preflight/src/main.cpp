// visor-inspect: checks a G-code file of visor's dialect, estimates the
// print, and can draw it. The work is in the library; this only wires the
// command line, the progress line and the output together.

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "file_scan.h"
#include "progress_line.h"
#include "report_text.h"
#include "toolpath_picture.h"
#include "toolpath_views.h"

namespace {

using namespace visor::inspect;

constexpr int kUnreadable = 2;

constexpr std::string_view kUsage =
    "usage: visor-inspect [--png PICTURE.png] FILE.g\n"
    "Checks a G-code file (commands, closing sequence, malformed lines),\n"
    "reports bounds, layers, filament, an estimated print time and warnings.\n"
    "--png also draws a top and a front view of the toolpath.\n"
    "Exit status: 0 complete, 1 truncated or malformed, 2 unreadable or bad arguments.\n";

struct Arguments {
  std::string input;
  std::string picture;
  bool help = false;
};

// False when the arguments make no sense.
bool parseArguments(int argc, char** argv, Arguments& arguments) {
  bool optionsOver = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!optionsOver && (argument == "-h" || argument == "--help")) {
      arguments.help = true;
    } else if (!optionsOver && argument == "--png") {
      if (++i == argc || !arguments.picture.empty()) return false;
      arguments.picture = argv[i];
      if (arguments.picture.empty()) return false;
    } else if (!optionsOver && argument.starts_with("--png=")) {
      if (!arguments.picture.empty()) return false;
      arguments.picture = argument.substr(6);
      if (arguments.picture.empty()) return false;
    } else if (!optionsOver && argument == "--") {
      optionsOver = true;
    } else if (!optionsOver && argument.size() > 1 && argument.front() == '-') {
      return false;
    } else {
      if (!arguments.input.empty()) return false;
      arguments.input = argument;
    }
  }
  return arguments.help || !arguments.input.empty();
}

void printTo(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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

  std::unique_ptr<ToolpathViews> views;
  if (!arguments.picture.empty()) views = std::make_unique<ToolpathViews>();

  FileInspection outcome;
  {
    ProgressLine progress(::isatty(STDERR_FILENO) == 1);
    outcome = inspectFile(arguments.input, views.get(),
                          [&progress](std::uint64_t done, std::uint64_t total) {
                            progress.update(done, total);
                          });
  }
  if (!outcome.readable) {
    printTo(stderr, "visor-inspect: cannot read '" + arguments.input + "': " + outcome.error +
                        "\n");
    return kUnreadable;
  }

  std::string report = formatReport(outcome.inspection, arguments.input);
  if (views) {
    PictureLayout layout;
    layout.title = baseName(arguments.input) + ": extruding moves, coloured by height";
    const std::string error = writeToolpathPicture(*views, arguments.picture, layout);
    if (!error.empty()) {
      printTo(stdout, report);
      std::fflush(stdout);
      printTo(stderr, "visor-inspect: cannot write '" + arguments.picture + "': " + error + "\n");
      return kUnreadable;
    }
    report += "picture: " + arguments.picture + "\n";
  }
  printTo(stdout, report);
  return exitStatusOf(outcome.inspection);
}
