// visor-inspect: checks a G-code file of visor's dialect, estimates the
// print, compares it with visor's own output, and can draw it. The work is
// in the library; this only wires the command line, the progress line and
// the output together.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "common/version.h"
#include "file_scan.h"
#include "platform/input_file.h"
#include "progress_line.h"
#include "report_text.h"
#if VISOR_INSPECT_PICTURES
#include "toolpath_picture.h"
#include "toolpath_views.h"
#endif

namespace {

using namespace visor::preflight;

// Exit status for bad arguments, an unreadable input or a picture that cannot be written; 1 is
// kept for a file that differs from visor's output, and every other status comes from
// exitStatusOf.
constexpr int kUsageOrUnreadable = 2;

// Writes the bytes as they are, with no format string, so a '%' or a NUL in the text prints
// unchanged.
void printTo(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

#if VISOR_INSPECT_PICTURES
// The name without its folders, whichever separator the path uses.
std::string baseName(const std::string& path) {
  // With neither separator the whole path is the name; a path ending in a separator gives an empty
  // name.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  // A nonempty problem means the words could not be parsed; the usage text follows it on standard
  // error.
  if (const std::string problem = parseArguments(words, arguments); !problem.empty()) {
    printTo(stderr, "visor-inspect: " + problem + "\n");
    printTo(stderr, kUsage);
    return kUsageOrUnreadable;
  }
  if (arguments.help) {
    printTo(stdout, kUsage);
    return 0;
  }
  if (arguments.version) {
    printTo(stdout, "visor-inspect " + std::string(visor::packageVersion) + "\n");
    return 0;
  }

  ScanRequest request;
#if VISOR_INSPECT_PICTURES
  std::unique_ptr<ToolpathViews> views;
  // Without --png, views stays null, so the scan's sink is null and no moves are collected for
  // drawing.
  if (!arguments.picture.empty()) views = std::make_unique<ToolpathViews>();
  request.sink = views.get();
#else
  if (!arguments.picture.empty()) {
    printTo(stderr,
            "visor-inspect: --png: this build draws no pictures (it was made without cairo); "
            "the report needs no --png\n");
    return kUsageOrUnreadable;
  }
#endif
  request.volume = arguments.report.volume;
  request.verify = arguments.verify;
  request.entries = arguments.entries;
  FileScan outcome;
  {
    ProgressLine progress(visor::standardErrorIsTerminal());
    // The lambda holds progress by reference, which is valid only while scanFile runs inside this
    // block.
    request.progress = [&progress](std::uint64_t done, std::uint64_t total) { progress.update(done, total); };
    outcome = scanFile(arguments.input, request);
  }
  const bool standardInput = arguments.input == kStandardInput;
  if (!outcome.readable) {
    const std::string name = standardInput ? "standard input" : "'" + arguments.input + "'";
    printTo(stderr, "visor-inspect: cannot read " + name + ": " + outcome.error + "\n");
    return kUsageOrUnreadable;
  }

  const std::string shownName = standardInput ? "(standard input)" : arguments.input;
  std::string report = formatReport(outcome.findings, outcome.verification, shownName, arguments.report);
#if VISOR_INSPECT_PICTURES
  if (views) {
    PictureLayout layout;
    layout.title =
        (standardInput ? "standard input" : baseName(arguments.input)) + ": extruding moves, coloured by height";
    layout.bedDiameter = arguments.report.volume.bedDiameter;
    const std::string error = writeToolpathPicture(*views, arguments.picture, layout);
    // The report is still printed, and flushed before the error, so the two streams come out in
    // order on a shared terminal.
    if (!error.empty()) {
      printTo(stdout, report);
      std::fflush(stdout);
      printTo(stderr, "visor-inspect: cannot write '" + arguments.picture + "': " + error + "\n");
      return kUsageOrUnreadable;
    }
    // Added only after the picture was written, so the report never names a file that failed.
    report += "picture: " + arguments.picture + "\n";
  }
#endif
  printTo(stdout, report);
  const bool differs = outcome.verification.outcome == Verification::Outcome::differs;
  // A difference from visor's output takes status 1, ahead of whatever the findings would give.
  return differs ? 1 : exitStatusOf(outcome.findings);
}
