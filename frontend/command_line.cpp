/*
 * Turns the program's arguments into a CommandLine. The first option met decides the result at
 * once: help, version, or a refusal for an unknown option. Without an option, the arguments must
 * be exactly three entries in table order. Each one is checked with isAcceptedEntry and then
 * copied into its UserSettings buffer through the member pointer in entryArguments. The same table
 * also builds the help text, so each entry's name, placeholder and requirement are kept in one
 * place.
 */
#include "frontend/command_line.h"

#include <vector>

#include "common/entry_rules.h"
#include "common/version.h"

namespace visor {

namespace {

// One row per entry. `buffer` points to the UserSettings array member that this entry fills.
struct EntryArgument {
  EntryKind kind;
  std::string_view name;
  std::string_view placeholder;
  std::string_view meaning;
  char (UserSettings::*buffer)[16];
};

// The row order is the order in which arguments are read. A short argument list is named in its
// refusal by the row at its own length.
constexpr EntryArgument entryArguments[] = {
    {EntryKind::Calibration, "calibrating point", "CALIBRATING_POINT", "the Z height at which printing starts",
     &UserSettings::calibrationText},
    {EntryKind::Temperature, "temperature", "TEMPERATURE", "the heating temperature", &UserSettings::temperatureText},
    {EntryKind::Speed, "speed", "SPEED", "the speed (230 is recommended)", &UserSettings::speedText},
};

constexpr std::string_view synopsis = "visor CALIBRATING_POINT TEMPERATURE SPEED";

// "-5" and a lone "-" are calibrating points, not options.
bool isOption(std::string_view argument) {
  // "/?" is the only option without a leading "-".
  if (argument == "/?") return true;
  if (argument.size() < 2 || argument[0] != '-') return false;
  // "-h" and "--" count as options, while "-.5" does not, since its second character is neither a
  // letter nor "-".
  return argument[1] == '-' || (argument[1] >= 'A' && argument[1] <= 'Z') || (argument[1] >= 'a' && argument[1] <= 'z');
}

CommandLine refuse(std::string problem) {
  CommandLine line;
  line.action = CommandLine::Action::Refused;
  line.problem = std::move(problem);
  return line;
}

// Built up in place: GCC 12 at -O3 takes "'" + std::string for an overlapping copy.
std::string quoted(std::string_view text) {
  std::string result(1, '\'');
  result += text;
  result += '\'';
  return result;
}

}  // namespace

CommandLine readCommandLine(std::span<const std::string_view> arguments) {
  std::vector<std::string_view> entries;
  // An option anywhere decides alone: "visor 1 2 --help" gives Help, and an unknown option is
  // refused even after entries.
  for (std::string_view argument : arguments) {
    if (!isOption(argument)) {
      entries.push_back(argument);
      continue;
    }
    CommandLine line;
    if (argument == "--help" || argument == "-h" || argument == "/?") {
      line.action = CommandLine::Action::Help;
    } else if (argument == "--version") {
      line.action = CommandLine::Action::Version;
    } else {
      return refuse("unknown option " + quoted(argument) + "; 'visor --help' lists what visor takes.");
    }
    return line;
  }
  // No arguments at all leave the default action, Form.
  if (entries.empty()) return {};
  // With four or more entries, the refusal quotes the fourth, entries[3], as the first one too
  // many.
  if (entries.size() > std::size(entryArguments))
    return refuse("unexpected argument " + quoted(entries[std::size(entryArguments)]) + " after the three entries; " +
                  std::string(synopsis) + ", see 'visor --help'.");
  // Example: two entries give entryArguments[2].name, so the message reads "the speed is missing".
  if (entries.size() < std::size(entryArguments))
    return refuse("the " + std::string(entryArguments[entries.size()].name) + " is missing; " + std::string(synopsis) +
                  ", see 'visor --help'.");
  CommandLine line;
  line.action = CommandLine::Action::Entries;
  // Entries are checked in order, and the first refused one ends the reading, so later ones are
  // never looked at.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const EntryArgument& entry = entryArguments[i];
    if (!isAcceptedEntry(entries[i], entry.kind))
      return refuse("the " + std::string(entry.name) + " " + quoted(entries[i]) + " is not accepted: it takes " +
                    entryRequirement(entry.kind) + ".");
    // `.*` selects the matching buffer inside line.entries, for example calibrationText for the
    // first entry.
    setEntry(line.entries.*entry.buffer, entries[i]);
  }
  return line;
}

std::string helpText() {
  std::string text = "usage: visor\n       " + std::string(synopsis) +
                     "\n"
                     "Writes dagoma0.g in the current directory: the complete G-code program of a\n"
                     "visor for the Dagoma Magis delta printer, 4,116,329 lines, the same bytes for\n"
                     "the same entries on every machine. The file appears only once it is complete.\n"
                     "\n"
                     "Without arguments a form asks for the three entries; from a pipe or a file,\n"
                     "each byte is a key and a line end is Enter:\n"
                     "  printf '0.3\\n210\\n230\\n\\n' | visor\n"
                     "Given as arguments, the entries are checked as the form checks them, and the\n"
                     "file is written without the form and without a key at the end:\n"
                     "  visor 0.3 210 230\n"
                     "\n"
                     "Entries:\n";
  for (const EntryArgument& entry : entryArguments) {
    std::string placeholder(entry.placeholder);
    // Pads each placeholder to 19 columns so the meanings line up: "CALIBRATING_POINT" has 17
    // characters and gets two spaces.
    placeholder.resize(19, ' ');
    text += "  " + placeholder + std::string(entry.meaning) + ",\n      " + entryRequirement(entry.kind) + "\n";
  }
  text +=
      "\n"
      "Options:\n"
      "  -h, --help         this text\n"
      "  --version          the program's name and version\n"
      "\n"
      "Exit status: 0 when dagoma0.g is complete, 1 when it could not be written (an\n"
      "earlier dagoma0.g is then left as it was), 2 for wrong arguments, 128 + the\n"
      "signal after an interruption.\n";
  return text;
}

// Both texts end with "\n" because the caller prints them as they are.
std::string versionText() { return "visor " + std::string(packageVersion) + "\n"; }

}  // namespace visor
