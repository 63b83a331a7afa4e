/*
 * Builds the plain-text report from an Inspection, section by section into one string: size and
 * lines, command tallies, the ending, coordinate ranges, layers, filament, estimated time, heater
 * and fan settings, then warnings and malformed lines. Small helpers append each part, printing
 * numbers through the locale-free functions of number_text; formatDuration turns minutes into
 * hours, minutes and seconds.
 */
#include "report_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "number_text.h"

namespace visor::inspect {

namespace {

void appendName(std::string& out, CommandName name) {
  out += name.letter;
  appendCount(out, static_cast<std::uint64_t>(name.number));
}

void appendLines(std::string& out, std::uint64_t count) {
  appendCount(out, count);
  // Only exactly one takes the singular; 0 reads "0 lines".
  out += count == 1 ? " line" : " lines";
}

void appendRange(std::string& out, const char* label, const ValueRange& range) {
  out += label;
  if (range.seen) {
    out += ": ";
    // Three decimals, so -0.0001 prints as 0.000 without a sign.
    appendFixed(out, range.min, 3);
    out += " to ";
    appendFixed(out, range.max, 3);
    out += " mm\n";
  } else {
    out += ": never set\n";
  }
}

void appendSettings(std::string& out, const char* label, const std::vector<Setting>& kept,
                    std::uint64_t count) {
  out += label;
  if (kept.empty()) {
    out += ": never set\n";
    return;
  }
  out += ":";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    out += i == 0 ? " S" : ", S";
    appendShortest(out, kept[i].value);
    out += " at line ";
    appendCount(out, kept[i].line);
  }
  if (count > kept.size()) {
    out += " and ";
    appendCount(out, count - kept.size());
    out += " more";
  }
  out += "\n";
}

void appendCommands(std::string& out, const Inspection& inspection) {
  out += "commands:";
  bool first = true;
  for (const CommandTally& tally : inspection.commands) {
    // Known commands go on this line in the order of inspection.commands; unknown ones go on a
    // second line.
    if (!tally.known) continue;
    out += first ? " " : ", ";
    first = false;
    appendName(out, tally.name);
    out += " ";
    appendCount(out, tally.count);
  }
  // first still true means no known command was printed.
  if (first) out += " none";
  out += "\n";

  bool anyUnknown = false;
  for (const CommandTally& tally : inspection.commands) {
    if (tally.known) continue;
    // The first unknown entry writes the heading and later ones a comma; the heading appears once,
    // even when only other kinds exist.
    out += anyUnknown ? ", " : "unknown commands (counted, not interpreted): ";
    anyUnknown = true;
    appendName(out, tally.name);
    out += " ";
    appendCount(out, tally.count);
    out += " (first at line ";
    appendCount(out, tally.firstLine);
    out += ")";
  }
  if (inspection.otherCommandCount > 0) {
    out += anyUnknown ? ", " : "unknown commands (counted, not interpreted): ";
    anyUnknown = true;
    out += "other kinds ";
    appendCount(out, inspection.otherCommandCount);
  }
  // The second line is left out entirely when nothing is unknown.
  if (anyUnknown) out += "\n";
}

}  // namespace

std::string formatDuration(double minutes) {
  // Rounded to whole seconds, negatives taken as 0: 61.5 minutes is 3690 s, printed "1 h 1 min 30
  // s".
  const auto seconds = static_cast<std::uint64_t>(std::llround(std::max(0.0, minutes) * 60.0));
  std::string out;
  const std::uint64_t hours = seconds / 3600;
  if (hours > 0) {
    appendCount(out, hours);
    out += " h ";
  }
  // Minutes show whenever there is a whole minute, even as 0 after hours: 3600 s gives "1 h 0 min
  // 0 s".
  if (seconds >= 60) {
    appendCount(out, seconds / 60 % 60);
    out += " min ";
  }
  // Seconds always print, so 0 minutes gives "0 s".
  appendCount(out, seconds % 60);
  out += " s";
  return out;
}

std::string formatReport(const Inspection& inspection, std::string_view fileName) {
  std::string out;
  out += "file: ";
  out += fileName;
  out += "\nlines: ";
  appendCount(out, inspection.lines);
  out += " (";
  appendCount(out, inspection.bytes);
  out += " bytes)\n";
  appendCommands(out, inspection);

  out += inspection.complete
             ? "ending: complete (closes with M106 S0, M109 S0, G92 E0.0, G28)\n"
             : "ending: TRUNCATED (does not close with M106 S0, M109 S0, G92 E0.0, G28)\n";
  if (inspection.lastLineUnterminated) out += "note: the last line has no line end\n";

  appendRange(out, "X", inspection.x);
  appendRange(out, "Y", inspection.y);
  appendRange(out, "Z", inspection.z);
  out += "layers: ";
  appendCount(out, inspection.layers);
  if (inspection.extrudingZ.seen) {
    out += ", extruding from Z ";
    appendFixed(out, inspection.extrudingZ.min, 3);
    out += " to ";
    appendFixed(out, inspection.extrudingZ.max, 3);
    // From the first layer to the last: where Z 0 lies depends on how the
    // printer was calibrated, so the highest Z alone says little.
    out += " mm; print height ";
    // Extruding from 0.300 to 10.300 reports a print height of 10.000.
    appendFixed(out, inspection.extrudingZ.max - inspection.extrudingZ.min, 3);
    out += " mm, first layer to last";
  }
  out += "\nfilament: ";
  appendFixed(out, inspection.filamentMm, 3);
  out += " mm (";
  // From whole millimetres, so that the metres round as the millimetres
  // printed just before them do (9.5 mm is 0.010 m, not 0.009).
  appendFixed(out, std::round(inspection.filamentMm) / 1000.0, 3);
  out += " m)\n";

  out += "print time: about ";
  out += formatDuration(inspection.printMinutes);
  out += " (estimate: move length / feed, ignoring acceleration";
  // Untimed moves add nothing to the time, so the count tells how much the estimate leaves out.
  if (inspection.untimedMoves > 0) {
    out += "; ";
    appendCount(out, inspection.untimedMoves);
    out += inspection.untimedMoves == 1 ? " move" : " moves";
    out += " not timed: unknown start or no feed";
  }
  out += ")\n";

  appendSettings(out, "hot end (M109)", inspection.hotEndTemperatures,
                 inspection.hotEndSettingCount);
  appendSettings(out, "fan (M106)", inspection.fanSpeeds, inspection.fanSettingCount);

  // Only the first such value and its line are named, with the count of such lines in brackets.
  if (inspection.fanAbove255.count > 0) {
    out += "warning: M106 S";
    appendShortest(out, inspection.fanAbove255.firstValue);
    out += " at line ";
    appendCount(out, inspection.fanAbove255.firstLine);
    out += " is above 255; the firmware clamps it to 255 (";
    appendLines(out, inspection.fanAbove255.count);
    out += ")\n";
  }
  if (inspection.coldExtrusion.count > 0) {
    out += "warning: extrusion before the hot end is heated with M109, first at line ";
    appendCount(out, inspection.coldExtrusion.firstLine);
    out += " (";
    appendLines(out, inspection.coldExtrusion.count);
    out += ")\n";
  }
  if (inspection.zeroFeed.count > 0) {
    out += "warning: feed of zero (F0) at line ";
    appendCount(out, inspection.zeroFeed.firstLine);
    out += " (";
    appendLines(out, inspection.zeroFeed.count);
    out += "); moves at that feed are not timed\n";
  }
  for (const MalformedLine& bad : inspection.malformed) {
    out += "error: line ";
    appendCount(out, bad.line);
    out += " is malformed: ";
    out += bad.problem;
    out += "\n";
  }
  // malformed keeps only some of the lines with their problems; the rest of malformedCount is
  // reported as one line.
  if (inspection.malformedCount > inspection.malformed.size()) {
    out += "error: ";
    appendCount(out, inspection.malformedCount - inspection.malformed.size());
    out += " more malformed lines\n";
  }
  return out;
}

}  // namespace visor::inspect
