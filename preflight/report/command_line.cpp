/*
 * Turns the command-line words into Arguments: one input file or "-", flags, and options with a
 * value given as "--name VALUE" or "--name=VALUE". Each value is checked as it is read: numbers
 * must be positive plain decimals, --entries must be three comma-separated entries that the entry
 * rules accept, and --png needs one non-empty name. The first problem ends parsing and comes back
 * as a message; an empty string means the words were accepted. usageText describes the same
 * options and exit statuses.
 */
#include "preflight/report/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "common/entry_rules.h"

namespace visor::preflight {

const std::string_view usageText =
    "usage: visor-inspect [OPTIONS] FILE.g   (FILE \"-\" reads standard input)\n"
    "Checks a G-code file (commands, closing sequence, malformed lines), reports\n"
    "bounds, layers, filament, an estimated print time, the volume it needs and\n"
    "warnings, and compares a file that starts as visor's with visor's own output.\n"
    "  --png PICTURE.png        also draw a top and a front view of the toolpath\n"
    "                           (\"-\": to standard output, the report to standard error)\n"
    "  --entries C,T,S          compare with visor's output for these entries\n"
    "                           (calibrating point, temperature, speed), e.g. 0.3,210,230\n"
    "  --no-verify              do not compare with visor's output\n"
    "  --bed-diameter MM        the printer's round bed, around (0, 0)\n"
    "  --max-height MM          the printer's height above the bed (Z 0)\n"
    "  --filament-diameter MM   for the filament's weight (default 1.75)\n"
    "  --filament-density G_CM3 for the filament's weight (default 1.24)\n"
    "  --version                the program's name and version\n"
    "Exit status: 0 complete (and visor's output when it starts as such),\n"
    "1 truncated, malformed, differing, outside the printer, empty, not text or\n"
    "endless, 2 unreadable or bad arguments.\n";

namespace {

// A positive number of millimetres (or g/cm3), as "220" or "1.75".
bool readPositive(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  // Fixed format refuses exponents such as "1e3"; requiring stop at the end refuses trailing text
  // such as "220mm"; isfinite refuses infinities and NaN.
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  return error == std::errc{} && stop == end && std::isfinite(value) && value > 0.0;
}

// "C,T,S" as the form would take them.
std::string readEntries(std::string_view text, UserSettings& entries) {
  const std::size_t first = text.find(',');
  // The second comma is looked for only after the first; with no first comma it stays npos.
  const std::size_t second = first == std::string_view::npos ? first : text.find(',', first + 1);
  // Exactly two commas: "0.3,210,230" passes, "0.3,210" and "0.3,210,230,1" do not; empty fields
  // pass here and are left to isAcceptedEntry.
  if (second == std::string_view::npos || text.find(',', second + 1) != std::string_view::npos) {
    return "--entries takes three entries: calibrating point, temperature, speed, "
           "e.g. --entries=0.3,210,230";
  }
  // Ties each field's text, kind, name and destination buffer together so one loop checks and
  // stores all three in order.
  const struct {
    std::string_view text;
    EntryKind kind;
    const char* name;
    char (&buffer)[16];
  } fields[] = {
      {text.substr(0, first), EntryKind::Calibration, "calibrating point", entries.calibrationText},
      {text.substr(first + 1, second - first - 1), EntryKind::Temperature, "temperature", entries.temperatureText},
      {text.substr(second + 1), EntryKind::Speed, "speed", entries.speedText},
  };
  for (const auto& field : fields) {
    // Stops at the first refused field; fields before it are already stored in entries.
    if (!isAcceptedEntry(field.text, field.kind))
      return std::string("--entries: the ") + field.name + " must be " + entryRequirement(field.kind);
    setEntry(field.buffer, field.text);
  }
  return {};
}

}  // namespace

std::string parseArguments(const std::vector<std::string_view>& arguments, Arguments& parsed) {
  bool optionsOver = false;
  bool pictureSeen = false, entriesSeen = false, noVerify = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // After "--", or for "-" (standard input) or a word without a leading '-', the word is the
    // input file, and a second such word is refused.
    if (optionsOver || argument == "-" || !argument.starts_with('-')) {
      if (!parsed.input.empty()) return "one file at a time";
      parsed.input = argument;
      continue;
    }
    if (argument == "--") {
      optionsOver = true;
      continue;
    }
    // Help and version are only recorded; parsing goes on and can still fail on later words.
    if (argument == "-h" || argument == "--help") {
      parsed.help = true;
      continue;
    }
    if (argument == "--version") {
      parsed.version = true;
      continue;
    }
    if (argument == "--no-verify") {
      noVerify = true;
      continue;
    }
    // Options with a value, as "--name VALUE" or "--name=VALUE".
    const std::size_t equals = argument.find('=');
    // With no '=', the name is the whole word.
    const std::string_view name = argument.substr(0, equals);
    constexpr std::string_view withValue[] = {"--png",        "--entries",           "--bed-diameter",
                                              "--max-height", "--filament-diameter", "--filament-density"};
    if (std::find(std::begin(withValue), std::end(withValue), name) == std::end(withValue)) {
      return "unknown option " + std::string(name);
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next word is taken as the value even if it starts with '-', so "--png -" names
      // standard output.
      value = arguments[++i];
    } else {
      return std::string(name) + " needs a value";
    }
    if (name == "--png") {
      // "--png=" gives an empty value and is refused as well as a repeat.
      if (pictureSeen || value.empty()) return "--png needs one file name";
      pictureSeen = true;
      parsed.picture = value;
    } else if (name == "--entries") {
      if (entriesSeen) return "--entries given twice";
      entriesSeen = true;
      if (std::string problem = readEntries(value, parsed.entries); !problem.empty()) {
        return problem;
      }
      // Entries given on the command line switch the comparison to those entries.
      parsed.verify = VerifyMode::given;
    } else {
      double number = 0.0;
      if (!readPositive(value, number)) {
        return std::string(name) + " needs a number above 0, not '" + std::string(value) + "'";
      }
      // The name matches exactly one of these four, as the list above allows no other.
      if (name == "--bed-diameter") parsed.report.volume.bedDiameter = number;
      if (name == "--max-height") parsed.report.volume.maxHeight = number;
      if (name == "--filament-diameter") parsed.report.filamentDiameter = number;
      if (name == "--filament-density") parsed.report.filamentDensity = number;
    }
  }
  // Checked after all words, so the two conflict in either order.
  if (noVerify && entriesSeen) return "--entries and --no-verify together";
  if (noVerify) parsed.verify = VerifyMode::off;
  // Help or version alone need no file.
  if (!parsed.help && !parsed.version && parsed.input.empty()) return "no file named";
  return {};
}

}  // namespace visor::preflight
