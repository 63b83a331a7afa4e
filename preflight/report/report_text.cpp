/*
 * Builds the plain-text report from a scan's Findings, the Verification and the ReportOptions,
 * appending to one string in a fixed order. That order is file and size, then an emptiness or a
 * stop that ends the report early, then commands, ending, ranges and layers, filament, time,
 * settings, warnings, malformed lines, volume and, last, verification. Each anonymous helper
 * appends one section or phrase through number_text's functions, so every figure gets the same
 * locale-free form and the same bounds.
 */
#include "preflight/report/report_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "generator/generator.h"
#include "preflight/gcode/file_scan.h"
#include "preflight/report/number_text.h"

namespace visor::preflight {

namespace {

// Bounds durations the way isFigure bounds figures: past longestHours (6000000 minutes) a time
// prints as a phrase, not a count. NaN fails the comparison too and lands there.
bool isDuration(double minutes) { return minutes <= longestHours * 60.0; }

void appendName(std::string& out, CommandName name) {
  out += name.letter;
  appendCount(out, static_cast<std::uint64_t>(name.number));
}

void appendLines(std::string& out, std::uint64_t count) {
  appendCount(out, count);
  out += count == 1 ? " line" : " lines";
}

void appendRange(std::string& out, const char* label, const ValueRange& range) {
  out += label;
  // An axis never set gets a phrase of its own, rather than a min and a max.
  if (range.seen) {
    out += ": ";
    appendFixed(out, range.min, 3);
    out += " to ";
    appendFixed(out, range.max, 3);
    out += " mm\n";
  } else {
    out += ": never set\n";
  }
}

// Lists the kept settings in order as "S<value> at line <n>", then counts those not kept: with 3
// kept of a count of 5, the line ends in " and 2 more". An empty kept list prints "never set",
// whatever the count says.
void appendSettings(std::string& out, const char* label, const std::vector<Setting>& kept, std::uint64_t count) {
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

// Makes two passes over the same tallies. The first puts the known commands on one line, or
// "none". The second puts the unknown ones, each with its first line, and then the count of other
// kinds on a second line. That second line is written only when either exists.
void appendCommands(std::string& out, const Findings& findings) {
  out += "commands:";
  bool first = true;
  for (const CommandTally& tally : findings.commands) {
    if (!tally.known) continue;
    out += first ? " " : ", ";
    first = false;
    appendName(out, tally.name);
    out += " ";
    appendCount(out, tally.count);
  }
  if (first) out += " none";
  out += "\n";

  bool anyUnknown = false;
  for (const CommandTally& tally : findings.commands) {
    if (tally.known) continue;
    // The first unknown item, from whichever loop or branch it comes, opens the line with the
    // heading; later ones follow after commas.
    out += anyUnknown ? ", " : "unknown commands (counted, not interpreted): ";
    anyUnknown = true;
    appendName(out, tally.name);
    out += " ";
    appendCount(out, tally.count);
    out += " (first at line ";
    appendCount(out, tally.firstLine);
    out += ")";
  }
  if (findings.otherCommandCount > 0) {
    out += anyUnknown ? ", " : "unknown commands (counted, not interpreted): ";
    anyUnknown = true;
    out += "other kinds ";
    appendCount(out, findings.otherCommandCount);
  }
  if (anyUnknown) out += "\n";
}

// Details only the first doubtful number: its form and the value it was read as, with the count of
// lines in parentheses. Nothing is written when there are none.
void appendDoubtful(std::string& out, const DoubtfulNumbers& doubtful) {
  if (doubtful.count == 0) return;
  out += "warning: ";
  out += doubtful.firstText;
  out += " at line ";
  appendCount(out, doubtful.firstLine);
  out += doubtful.firstForm == NumberForm::exponent ? " has an exponent: read as " : " is hexadecimal: read as ";
  out += doubtful.firstLetter;
  out += " ";
  appendShortest(out, doubtful.firstValue);
  out += ", as firmware that reads numbers with strtod does; firmware that stops at its letter reads other values (";
  appendLines(out, doubtful.count);
  out += ")\n";
}

// " X-70.000" as G-code writes it, or " X more than ..." for a figure
// beyond any printer.
void appendWord(std::string& out, char letter, double value) {
  out += ' ';
  out += letter;
  // A figure past largestFigure prints as a phrase, so a space keeps it apart from its letter, as
  // in " X more than 1000000000000".
  if (!isFigure(value)) out += ' ';
  appendFixed(out, value, 3);
}

void appendPosition(std::string& out, const OutsidePosition& place) {
  out += "line ";
  appendCount(out, place.line);
  out += " to";
  appendWord(out, 'X', place.x);
  appendWord(out, 'Y', place.y);
  appendWord(out, 'Z', place.z);
  out += ", ";
  appendFixed(out, place.distance, 3);
  out += " mm ";
  // Up to three sides can hold at once, and they are joined with " and ", as in "beyond the bed's
  // edge and above the top".
  const char* sides[3] = {};
  int count = 0;
  if (place.beyondEdge) sides[count++] = "beyond the bed's edge";
  if (place.aboveTop) sides[count++] = "above the top";
  if (place.belowBed) sides[count++] = "below the bed (Z 0)";
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += " and ";
    out += sides[i];
  }
}

// First comes the space the moves need, written only when both X and Y were seen, with a height
// from the lowest extruding Z to the highest Z when both are known. Then, only for a given printer
// volume, come its size and whether any move left it. Each dimension is printed only when it is
// above zero.
void appendVolume(std::string& out, const Findings& findings, const PrinterVolume& volume) {
  if (findings.x.seen && findings.y.seen) {
    out += "volume needed: a round bed of ";
    // The diameter is twice maxRadius, the farthest reach from (0, 0): a radius of 70 mm needs a
    // bed of 140.000 mm.
    appendFixed(out, 2.0 * findings.maxRadius, 3);
    out += " mm diameter around (0, 0)";
    if (findings.z.seen && findings.extrudingZ.seen) {
      out += ", ";
      appendFixed(out, findings.z.max - findings.extrudingZ.min, 3);
      out += " mm of height above the first layer (Z ";
      appendFixed(out, findings.extrudingZ.min, 3);
      out += " to ";
      appendFixed(out, findings.z.max, 3);
      out += ")";
    }
    out += "\n";
  }
  if (!volume.given()) return;
  out += "printer:";
  if (volume.bedDiameter > 0.0) {
    out += " a round bed of ";
    appendShortest(out, volume.bedDiameter);
    out += " mm diameter";
  }
  if (volume.maxHeight > 0.0) {
    out += volume.bedDiameter > 0.0 ? ", " : " ";
    appendShortest(out, volume.maxHeight);
    out += " mm high";
  }
  out += " from the bed at Z 0\n";
  const OutsideMoves& outside = findings.outside;
  if (outside.count == 0) {
    out += "inside: every move stays inside the printer\n";
    return;
  }
  out += "error: ";
  appendCount(out, outside.count);
  out += outside.count == 1 ? " move goes" : " moves go";
  out += " outside the printer; the first at ";
  appendPosition(out, outside.first);
  // The farthest move is named apart only when it is on a different line from the first.
  // Otherwise, with several moves, the first one is also the farthest.
  if (outside.count > 1 && outside.farthest.line != outside.first.line) {
    out += "; the farthest at ";
    appendPosition(out, outside.farthest);
  } else if (outside.count > 1) {
    out += ", the farthest too";
  }
  out += "\n";
}

void appendFilament(std::string& out, double millimetres, const ReportOptions& options) {
  out += "filament: ";
  appendFixed(out, millimetres, 3);
  out += " mm (";
  // From whole millimetres, so that the metres round as the millimetres
  // printed just before them do (9.5 mm is 0.010 m, not 0.009).
  appendFixed(out, std::round(millimetres) / 1000.0, 3);
  const double radius = options.filamentDiameter / 2.0;
  // No filament weighs 0 g, also where the diameter's square is beyond a
  // double (0 times infinity).
  const double cubicCentimetres = millimetres > 0.0 ? millimetres * std::numbers::pi * radius * radius / 1000.0 : 0.0;
  // Weight is volume times density: 1000 mm of 1.75 mm filament is 1000 × π × 0.875² / 1000 ≈
  // 2.405 cm3, which at 1.24 g/cm3 is about 3.0 g.
  const double grams = cubicCentimetres * options.filamentDensity;
  // A weight past largestFigure prints as "more than ...", so "about" is left out there.
  out += isFigure(grams) ? " m), about " : " m), ";
  appendFixed(out, grams, 1);
  out += " g of ";
  appendShortest(out, options.filamentDiameter);
  out += " mm filament at ";
  appendShortest(out, options.filamentDensity);
  out += " g/cm3\n";
}

void appendEntries(std::string& out, const Verification& verification) {
  out += "entries ";
  // The three entries come in a fixed order, separated by " / ". An empty entry shows as
  // "(empty)", so each of the three keeps its place.
  for (const std::string* entry : {&verification.calibration, &verification.temperature, &verification.speed}) {
    if (entry != &verification.calibration) out += " / ";
    out += entry->empty() ? "(empty)" : *entry;
  }
}

void appendShownLine(std::string& out, const char* label, const FoundLine& line) {
  out += label;
  out += shownLine(line.text);
  if (!line.terminated) out += " (no line end)";
  out += "\n";
}

void appendVerification(std::string& out, const Verification& verification) {
  using Outcome = Verification::Outcome;
  using Difference = Verification::Difference;
  // The outcomes other than differs each write one line and return; differs goes on to the
  // detailed cases below.
  switch (verification.outcome) {
    case Outcome::skipped: out += "verification: skipped (--no-verify)\n"; return;
    case Outcome::notToolOutput:
      out += "verification: not verified: the file does not start as visor's output does\n";
      return;
    case Outcome::matches:
      out += "verification: matches visor's output for ";
      appendEntries(out, verification);
      out += " byte for byte (calibrating point / temperature / speed)\n";
      return;
    case Outcome::differs: break;
  }
  // notAccepted means every line matched and yet the whole was refused; the stated reason is
  // appended as it is.
  if (verification.difference == Difference::notAccepted) {
    out += "verification: NOT visor's output: every line is as visor writes it for ";
    appendEntries(out, verification);
    out += ", but ";
    out += verification.notAccepted;
    out += "\n";
    return;
  }
  const FoundLine& found = verification.found;
  out += "verification: DIFFERS from visor's output for ";
  appendEntries(out, verification);
  // A found line that is both empty and unterminated means the file had already ended: there was
  // no line there, which is not the same as an empty line.
  const bool ended = found.text.empty() && !found.terminated;
  switch (verification.difference) {
    case Difference::missing:
      out += ": line ";
      appendCount(out, found.number);
      out += " is missing\n  expected: ";
      out += shownLine(verification.expected);
      if (ended) {
        out += "\n  found:    nothing, the file ends after line ";
        appendCount(out, found.number - 1);
        out += "\n";
      } else {
        out += "\n";
        appendShownLine(out, "  found:    ", found);
      }
      return;
    case Difference::extra:
      out += ": line ";
      appendCount(out, found.number);
      out += " is extra\n";
      if (verification.expected.empty()) {
        out += "  expected: nothing, visor's output ends after line ";
        appendCount(out, found.number - 1);
        out += "\n";
      } else {
        out += "  expected: " + shownLine(verification.expected) + "\n";
      }
      appendShownLine(out, "  found:    ", found);
      return;
    default:
      out += ", first at line ";
      appendCount(out, found.number);
      out += "\n  expected: " + shownLine(verification.expected) + "\n";
      appendShownLine(out, "  found:    ", found);
      // When the found line equals the expected one plus a trailing CR, the only difference is a
      // CR LF line end.
      if (found.text == verification.expected + "\r") {
        out += "  note: a CR LF line end: the file's line ends were converted\n";
      }
      if (!verification.note.empty()) out += "  note: " + verification.note + "\n";
      return;
  }
}

// Returns true when reading stopped early, which makes formatReport end the report after this
// error line, since nothing past the stop was read.
bool appendStop(std::string& out, const Findings& findings) {
  switch (findings.stop) {
    case ReadingStop::none: return false;
    case ReadingStop::notText:
      out += "error: NOT TEXT: line ";
      appendCount(out, findings.stopLine);
      out += " holds the byte ";
      {
        static constexpr char hex[] = "0123456789abcdef";
        out += "0x";
        // Writes the byte as two lower-case hex digits, the high four bits first and then the low
        // four, so 27 prints as 0x1b.
        out += hex[findings.stopByte >> 4];
        out += hex[findings.stopByte & 15];
      }
      out += ", which no G-code file holds; reading stopped there\n";
      return true;
    case ReadingStop::tooManyBytes:
    case ReadingStop::tooManyLines:
      out += "error: TOO LARGE: more than ";
      if (findings.stop == ReadingStop::tooManyBytes) {
        out += "1 GiB";
      } else {
        appendCount(out, maxFileLines);
        out += " lines";
      }
      out += ", far beyond any G-code file of this kind (visor writes 64 MB in ";
      appendCount(out, expectedLineCount);
      out += " lines); reading stopped in line ";
      appendCount(out, findings.stopLine);
      out += "\n";
      return true;
  }
  return false;
}

}  // namespace

std::string formatDuration(double minutes) {
  std::string out;
  if (!isDuration(minutes)) {
    out += "more than ";
    appendCount(out, static_cast<std::uint64_t>(longestHours));
    out += " h";
    return out;
  }
  // Negative minutes count as zero, and everything after that is in whole rounded seconds:
  // 133.0833 minutes is 7985 s, which prints as 2 h 13 min 5 s.
  const auto seconds = static_cast<std::uint64_t>(std::llround(std::max(0.0, minutes) * 60.0));
  const std::uint64_t hours = seconds / 3600;
  if (hours > 0) {
    appendCount(out, hours);
    out += " h ";
  }
  // Minutes appear once there is a whole minute, even when they are zero within the hour: 3600 s
  // prints "1 h 0 min 0 s", while 59 s prints only "59 s".
  if (seconds >= 60) {
    appendCount(out, seconds / 60 % 60);
    out += " min ";
  }
  appendCount(out, seconds % 60);
  out += " s";
  return out;
}

std::string shownLine(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte >= 0x7f || c == '\\') {
      shown += "\\x";
      shown += hex[byte >> 4];
      shown += hex[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string formatReport(const Findings& findings, const Verification& verification, std::string_view fileName,
                         const ReportOptions& options) {
  std::string out;
  out += "file: ";
  out += fileName;
  out += "\n";
  // An empty file reports only that it is empty. A stop with no bytes still goes on to report the
  // stop.
  if (findings.bytes == 0 && findings.stop == ReadingStop::none) {
    out += "error: EMPTY: the file holds no bytes at all\n";
    return out;
  }
  out += "lines: ";
  appendCount(out, findings.lines);
  out += " (";
  appendCount(out, findings.bytes);
  out += " bytes)\n";
  if (appendStop(out, findings)) return out;
  appendCommands(out, findings);

  out += findings.complete ? "ending: complete (closes with M106 S0, M109 S0, G92 E0.0, G28)\n"
                           : "ending: TRUNCATED (does not close with M106 S0, M109 S0, G92 E0.0, G28)\n";
  if (findings.lastLineUnterminated) out += "note: the last line has no line end\n";

  appendRange(out, "X", findings.x);
  appendRange(out, "Y", findings.y);
  appendRange(out, "Z", findings.z);
  // When the layer count was capped, the printed number is only a floor, hence "more than".
  out += findings.layersCapped ? "layers: more than " : "layers: ";
  appendCount(out, findings.layers);
  if (findings.extrudingZ.seen) {
    out += ", extruding from Z ";
    appendFixed(out, findings.extrudingZ.min, 3);
    out += " to ";
    appendFixed(out, findings.extrudingZ.max, 3);
    // From the first layer to the last: where Z 0 lies depends on how the
    // printer was calibrated, so the highest Z alone says little.
    out += " mm; print height ";
    appendFixed(out, findings.extrudingZ.max - findings.extrudingZ.min, 3);
    out += " mm, first layer to last";
  }
  out += "\n";
  appendFilament(out, findings.filamentMm, options);

  // This is the same bound formatDuration uses, so "about" appears only before a real duration and
  // never before "more than 100000 h".
  out += isDuration(findings.printMinutes) ? "print time: about " : "print time: ";
  out += formatDuration(findings.printMinutes);
  out += " (estimate: move length / feed, ignoring acceleration";
  if (findings.untimedMoves > 0) {
    out += "; ";
    appendCount(out, findings.untimedMoves);
    out += findings.untimedMoves == 1 ? " move" : " moves";
    out += " not timed: unknown start or no feed";
  }
  out += ")\n";

  appendSettings(out, "hot end (M109)", findings.hotEndTemperatures, findings.hotEndSettingCount);
  appendSettings(out, "fan (M106)", findings.fanSpeeds, findings.fanSettingCount);

  // Each warning names only its first occurrence and that line, with the number of lines affected
  // in parentheses; a warning whose count is zero prints nothing.
  if (findings.fanAbove255.count > 0) {
    out += "warning: M106 S";
    appendShortest(out, findings.fanAbove255.firstValue);
    out += " at line ";
    appendCount(out, findings.fanAbove255.firstLine);
    out += " is above 255; the firmware clamps it to 255 (";
    appendLines(out, findings.fanAbove255.count);
    out += ")\n";
  }
  if (findings.coldExtrusion.count > 0) {
    out += "warning: extrusion before the hot end is heated with M109, first at line ";
    appendCount(out, findings.coldExtrusion.firstLine);
    out += " (";
    appendLines(out, findings.coldExtrusion.count);
    out += ")\n";
  }
  if (findings.zeroFeed.count > 0) {
    out += "warning: feed of zero (F0) at line ";
    appendCount(out, findings.zeroFeed.firstLine);
    out += " (";
    appendLines(out, findings.zeroFeed.count);
    out += "); moves at that feed are not timed\n";
  }
  appendDoubtful(out, findings.doubtfulNumbers);
  // Malformed lines are listed one by one as they were kept, and the rest are then counted: with
  // 12 malformed and 10 kept, the report ends with "error: 2 more malformed lines".
  for (const MalformedLine& bad : findings.malformed) {
    out += "error: line ";
    appendCount(out, bad.line);
    out += " is malformed: ";
    out += bad.problem;
    out += "\n";
  }
  if (findings.malformedCount > findings.malformed.size()) {
    out += "error: ";
    appendCount(out, findings.malformedCount - findings.malformed.size());
    out += " more malformed lines\n";
  }
  appendVolume(out, findings, options.volume);
  appendVerification(out, verification);
  return out;
}

}  // namespace visor::preflight
