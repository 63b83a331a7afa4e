// visor-inspect: checks a G-code file of visor's dialect, estimates the
// print, compares it with visor's own output, and can draw it. The work is
// in the library; this only wires the command line, the progress line and
// the output together.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/version.h"
#include "platform/input_file.h"
#include "platform/process.h"
#include "platform/standard_output.h"
#include "preflight/gcode/file_scan.h"
#include "preflight/picture/toolpath_picture.h"
#include "preflight/report/command_line.h"
#include "preflight/report/progress_line.h"
#include "preflight/report/report_text.h"
#include "preflight/views/toolpath_views.h"
#include "save/output_file.h"

namespace {

using namespace visor::preflight;

constexpr int usageOrUnreadable = 2;
// "--png -": the picture goes to standard output, the report to standard
// error.
constexpr std::string_view standardOutput = "-";

void printTo(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// Where the picture goes, settled before anything is read, so that a
// picture that would land on the input, on a terminal or through a link
// planted by another user costs nothing: `file` then holds the directory
// it is written in. Returns why it cannot go there.
std::string settlePicture(const Arguments& arguments, std::unique_ptr<visor::OutputFile>& file) {
  const visor::FileId input = visor::identifyInput(arguments.input);
  const std::string inputName = arguments.input == standardInputPath ? "standard input" : arguments.input;
  if (arguments.picture == standardOutput) {
    const std::string subject = "Cannot write the picture to standard output: ";
    if (visor::standardOutputIsTerminal()) return subject + "it is a terminal; redirect it, or name a file.";
    if (visor::sameFile(visor::identifyStandardOutput(), input))
      return subject + "it is " + inputName + ", the file to be read; nothing was read.";
    return {};
  }
  file = std::make_unique<visor::OutputFile>(visor::systemFileSystem(), arguments.picture);
  if (!file->examine()) return file->failure();
  if (visor::sameFile(file->target().identity.id, input))
    return "Cannot write " + arguments.picture + ": it is " + inputName + ", the file to be read; nothing was read.";
  return {};
}

// The name without its folders, whichever separator the path uses.
std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Draws the picture into `file`, or to standard output without one, as
// visor writes its own file: every byte checked, the file synced and
// renamed over an earlier picture only when complete. Returns why not.
std::string drawPicture(ToolpathViews& views, const PictureLayout& layout, const std::string& path,
                        visor::OutputFile* file) {
  if (file == nullptr) {
    std::error_code failed;
    const std::string error = writeToolpathPicture(
        views,
        [&failed](const unsigned char* data, std::size_t size) {
          failed = visor::writeStandardOutput(data, size);
          return !failed;
        },
        layout);
    if (failed) return "Cannot write the picture to standard output: " + failed.message() + ".";
    return error.empty() ? error : "Cannot write the picture to standard output: " + error + ".";
  }
  if (!file->create()) return file->failure();
  std::string error = writeToolpathPicture(
      views,
      [file](const unsigned char* data, std::size_t size) {
        return file->append(reinterpret_cast<const char*>(data), size);
      },
      layout);
  if (error.empty() && file->commit()) return {};
  // The file's own reason, when it refused the bytes, says more than
  // the encoder's.
  error = file->failure().empty() ? "Cannot write " + path + ": " + error + "." : file->failure();
  file->discard();
  return error;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  if (const std::string problem = parseArguments(words, arguments); !problem.empty()) {
    printTo(stderr, "visor-inspect: " + problem + "\n");
    printTo(stderr, usageText);
    return usageOrUnreadable;
  }
  if (arguments.help) {
    printTo(stdout, usageText);
    return 0;
  }
  if (arguments.version) {
    printTo(stdout, "visor-inspect " + std::string(visor::packageVersion) + "\n");
    return 0;
  }

  visor::failWritesPastFileSizeLimit();
  ScanRequest request;
  std::unique_ptr<visor::OutputFile> pictureFile;
  std::unique_ptr<ToolpathViews> views;
  if (!arguments.picture.empty()) {
    if (const std::string problem = settlePicture(arguments, pictureFile); !problem.empty()) {
      printTo(stderr, "visor-inspect: " + problem + "\n");
      return usageOrUnreadable;
    }
    views = std::make_unique<ToolpathViews>();
  }
  request.sink = views.get();
  request.volume = arguments.report.volume;
  request.verify = arguments.verify;
  request.entries = arguments.entries;
  FileScan outcome;
  {
    ProgressLine progress(visor::standardErrorIsTerminal());
    request.progress = [&progress](std::uint64_t done, std::uint64_t total) { progress.update(done, total); };
    outcome = scanFile(arguments.input, request);
  }
  const bool standardInput = arguments.input == standardInputPath;
  if (!outcome.readable) {
    const std::string name = standardInput ? "standard input" : "'" + arguments.input + "'";
    printTo(stderr, "visor-inspect: cannot read " + name + ": " + outcome.error + "\n");
    return usageOrUnreadable;
  }

  const std::string shownName = standardInput ? "(standard input)" : arguments.input;
  std::string report = formatReport(outcome.findings, outcome.verification, shownName, arguments.report);
  std::FILE* reportStream = arguments.picture == standardOutput ? stderr : stdout;
  if (views) {
    PictureLayout layout;
    layout.title =
        (standardInput ? "standard input" : baseName(arguments.input)) + ": extruding moves, coloured by height";
    layout.bedDiameter = arguments.report.volume.bedDiameter;
    const std::string error = drawPicture(*views, layout, arguments.picture, pictureFile.get());
    if (!error.empty()) {
      printTo(reportStream, report);
      std::fflush(reportStream);
      printTo(stderr, "visor-inspect: " + error + "\n");
      return usageOrUnreadable;
    }
    report += "picture: " + (pictureFile ? arguments.picture : std::string("standard output")) + "\n";
  }
  printTo(reportStream, report);
  if (pictureFile && !pictureFile->note().empty()) {
    std::fflush(reportStream);
    printTo(stderr, "visor-inspect: " + pictureFile->note() + "\n");
  }
  const bool differs = outcome.verification.outcome == Verification::Outcome::differs;
  return differs ? 1 : exitStatusOf(outcome.findings);
}
