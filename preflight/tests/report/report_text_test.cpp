// Report lines for files built to overflow a figure or a capped list: the
// report says "more than" rather than printing "inf" or an overflowed count.

#include "preflight/report/report_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "preflight/gcode/file_scan.h"
#include "preflight/gcode/layer_heights.h"
#include "preflight/tests/scratch_file.h"

namespace visor::preflight {
namespace {

// The whole way, as the executable goes: the file read, scanned, reported.
std::string reportOf(const std::string& text, const ReportOptions& options = {}) {
  // Writes the text to a scratch .g file so the scan reads it from disk. With verification off,
  // only the findings and the options shape the report, which names the file f.g.
  const ScratchFile file(".g", text);
  ScanRequest request;
  request.volume = options.volume;
  request.verify = VerifyMode::off;
  const FileScan scan = scanFile(file.path(), request);
  return formatReport(scan.findings, scan.verification, "f.g", options);
}

// `count` lines, line i appended by appendLine(text, i).
std::string repeated(int count, const std::function<void(std::string&, int)>& appendLine) {
  std::string text;
  for (int i = 0; i < count; ++i) appendLine(text, i);
  return text;
}

struct Case {
  const char* name;
  std::string text;
  std::vector<std::string> lines;  // each a whole line of the report
};

// Each expected line must have a newline on both sides, so it matches a whole report line rather
// than a prefix. Whatever the case, "inf" and "nan" must appear nowhere in the report.
void expectLines(const Case& c, const ReportOptions& options = {}) {
  SCOPED_TRACE(c.name);
  const std::string report = reportOf(c.text, options);
  for (const std::string& line : c.lines) {
    EXPECT_NE(report.find("\n" + line + "\n"), std::string::npos) << "lacks: " << line << "\n" << report;
  }
  EXPECT_EQ(report.find("inf"), std::string::npos) << report;
  EXPECT_EQ(report.find("nan"), std::string::npos) << report;
}

TEST(FormatReport, SaysMoreThanWhereAListOrCountWasCapped) {
  // This is one layer more than maxLayersCounted, and each line raises Z by 1 while extruding. The
  // last Z, layers - 1, is the 100000.000 of the expected line.
  const int layers = static_cast<int>(maxLayersCounted) + 1;
  // Each case writes 100 lines or more of one kind. The fan list names 8 settings and then 92
  // more, and the malformed lines name 10 and then count 90.
  const Case cases[] = {
      {"distinct heights",
       "M109 S200\nG1 X0 Y0\n" +
           repeated(layers,
                    [](std::string& text, int i) {
                      text.append("G1 Z").append(std::to_string(i)).append(" E").append(std::to_string(i + 1)) += '\n';
                    }),
       {"layers: more than 100000, extruding from Z 0.000 to 100000.000 mm; print height 100000.000 mm, first layer to "
        "last"}},
      {"distinct unknown commands",
       repeated(100, [](std::string& text, int i) { text.append("M").append(std::to_string(200 + i)) += '\n'; }),
       {}},
      {"settings",
       repeated(100, [](std::string& text, int i) { text.append("M106 S").append(std::to_string(i)) += '\n'; }),
       {"fan (M106): S0 at line 1, S1 at line 2, S2 at line 3, S3 at line 4, S4 at line 5, S5 at line 6, S6 at line 7, "
        "S7 at line 8 and 92 more"}},
      {"malformed lines",
       repeated(100, [](std::string& text, int) { text += "G1 Q\n"; }),
       {"error: 90 more malformed lines"}},
  };
  for (const Case& c : cases) expectLines(c);
  const std::string unknown = reportOf(cases[1].text);
  EXPECT_NE(unknown.find(", M263 1 (first at line 64), other kinds 36\n"), std::string::npos) << unknown;
}

TEST(FormatReport, SaysMoreThanWhereAFigureOverflows) {
  // A 1 followed by 308 zeros is 1e308, still a finite double but far past the trillion printed in
  // full. The tiny feed is 1e-301, so length / feed overshoots the 100000 h cap. In the filament
  // case, G92 sets E to -1e308, so the last move's extrusion, 2e308, is past the largest double.
  const std::string digits309 = std::string("1").append(308, '0');
  const std::string tinyFeed = std::string("0.").append(300, '0') + "1";
  const Case cases[] = {
      {"an X and a Y of 309 digits",
       "M109 S200\nG1 F600 X0 Y0 Z0.3\nG1 X" + digits309 + " E1\nG1 Y-" + digits309 + " E2\n",
       {"X: 0.000 to more than 1000000000000 mm", "Y: less than -1000000000000 to 0.000 mm",
        "print time: more than 100000 h (estimate: move length / feed, ignoring acceleration; 1 move not timed: "
        "unknown start or no feed)",
        "volume needed: a round bed of more than 1000000000000 mm diameter around (0, 0), 0.000 mm of height above "
        "the first layer (Z 0.300 to 0.300)"}},
      {"a feed of F0.000...001",
       "M109 S200\nG1 F" + tinyFeed + " X0 Y0 Z0.3\nG1 X10 E1\n",
       {"print time: more than 100000 h (estimate: move length / feed, ignoring acceleration; 1 move not timed: "
        "unknown start or no feed)"}},
      {"heights a double apart",
       "M109 S200\nG1 X0 Y0 Z-" + digits309 + " E1\nG1 Z" + digits309 + " E2\n",
       {"layers: 2, extruding from Z less than -1000000000000 to more than 1000000000000 mm; print height more than "
        "1000000000000 mm, first layer to last"}},
      {"filament past a double",
       "M109 S200\nG1 E" + digits309 + "\nG92 E-" + digits309 + "\nG1 E" + digits309 + "\n",
       {"filament: more than 1000000000000 mm (more than 1000000000000 m), more than 1000000000000 g of 1.75 mm "
        "filament at 1.24 g/cm3"}},
  };
  for (const Case& c : cases) expectLines(c);

  ReportOptions wide;
  wide.filamentDiameter = 1e200;  // its square is beyond a double
  expectLines({"a filament too wide",
               "M109 S200\nG1 E10\n",
               {"filament: 10.000 mm (0.010 m), more than 1000000000000 g of 1e+200 mm filament at 1.24 g/cm3"}},
              wide);
  // Zero filament times an area that overflows would be a NaN in IEEE arithmetic, yet the report
  // must still print about 0.0 g.
  expectLines({"no filament at all",
               "M109 S200\n",
               {"filament: 0.000 mm (0.000 m), about 0.0 g of 1e+200 mm filament at 1.24 g/cm3"}},
              wide);
  ReportOptions printer;
  printer.volume = {200, 150};
  // With a printer volume set, a move to 1e308 on every axis is reported both beyond the bed's
  // edge and above the top. Its coordinates and distance are capped in the text like any other
  // figure.
  expectLines({"far outside the printer",
               "G1 X" + digits309 + " Y" + digits309 + " Z" + digits309 + "\n",
               {"error: 1 move goes outside the printer; the first at line 1 to X more than 1000000000000 Y more than "
                "1000000000000 Z more than 1000000000000, more than 1000000000000 mm beyond the bed's edge and above "
                "the top"}},
              printer);
}

TEST(FormatReport, NamesTheFirstNumberFirmwareMayReadOtherwise) {
  // strtod reads X1e5 and E0x10 whole, as 100000 and 16, while firmware that stops at the first
  // non-digit reads other values. Each warning quotes the first such word and its line.
  const std::string report = reportOf("G1 X0 Y0 Z0\nG1 F300 X1e5\nG1 E0x10\n");
  EXPECT_NE(report.find("\nwarning: X1e5 at line 2 has an exponent: read as X 100000, as firmware that reads numbers "
                        "with strtod does; firmware that stops at its letter reads other values (2 lines)\n"),
            std::string::npos)
      << report;
  EXPECT_NE(reportOf("G1 E0x10\n").find("\nwarning: E0x10 at line 1 is hexadecimal: read as E 16,"), std::string::npos);
}

}  // namespace
}  // namespace visor::preflight
