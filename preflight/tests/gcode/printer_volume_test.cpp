// Positions outside a delta printer's cylinder, each case a small file.

#include <gtest/gtest.h>

#include <string>

#include "preflight/gcode/file_scan.h"
#include "preflight/tests/scratch_file.h"

namespace visor::preflight {
namespace {

// PrinterVolume's first value acts as a diameter and its second as a height. X110 against 200 lies
// 10 beyond the 100 edge, Z210 against 200 lies 10 above the top, and both at once lie √(10² +
// 10²) ≈ 14.14 away.
TEST(PrinterVolume, ReportsMovesOutsideTheCylinder) {
  struct Case {
    const char* name;
    const char* gcode;
    PrinterVolume volume;
    std::uint64_t count, firstLine;
    double firstDistance;
    bool edge, top, bed;  // of the first
    std::uint64_t farthestLine;
    double farthestDistance;
    double maxRadius;
  };
  // With both values 0 nothing is reported, not even Z-5 below the bed. maxRadius, the largest X-Y
  // distance from the origin, is expected in every case and stays 0 where Y is unknown after G28.
  const Case cases[] = {
      {"inside", "G1 X10 Y0 Z1\nG1 X0 Y-50 Z100\n", {200, 150}, 0, 0, 0, false, false, false, 0, 0, 50},
      {"beyond the edge; E alone moves nowhere",
       "G1 X10 Y0 Z1\nG1 X110 Y0 Z1\nG1 E5\nG1 X0 Y-120 Z1\n",
       {200, 0},
       2,
       2,
       10,
       true,
       false,
       false,
       4,
       20,
       120},
      {"above the top", "G1 X0 Y0 Z1\nG1 Z210\n", {0, 200}, 1, 2, 10, false, true, false, 2, 10, 0},
      {"below the bed", "G1 X0 Y0 Z-40\nG1 Z0.3\n", {220, 0}, 1, 1, 40, false, false, true, 1, 40, 0},
      {"edge and top at once",
       "G1 X110 Y0 Z210\n",
       {200, 200},
       1,
       1,
       14.142135623730951,
       true,
       true,
       false,
       1,
       14.142135623730951,
       110},
      {"where Y is not known", "G28\nG1 X110 Z1\n", {200, 0}, 0, 0, 0, false, false, false, 0, 0, 0},
      {"no printer given", "G1 X110 Y0 Z-5\n", {0, 0}, 0, 0, 0, false, false, false, 0, 0, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchFile file(".g", c.gcode);
    ScanRequest request;
    request.volume = c.volume;
    const Findings findings = scanFile(file.path(), request).findings;
    const OutsideMoves& outside = findings.outside;
    EXPECT_EQ(outside.count, c.count);
    EXPECT_DOUBLE_EQ(findings.maxRadius, c.maxRadius);
    // First and farthest are checked only when some move lies outside.
    if (c.count == 0) continue;
    EXPECT_EQ(outside.first.line, c.firstLine);
    EXPECT_DOUBLE_EQ(outside.first.distance, c.firstDistance);
    EXPECT_EQ(outside.first.beyondEdge, c.edge);
    EXPECT_EQ(outside.first.aboveTop, c.top);
    EXPECT_EQ(outside.first.belowBed, c.bed);
    EXPECT_EQ(outside.farthest.line, c.farthestLine);
    EXPECT_DOUBLE_EQ(outside.farthest.distance, c.farthestDistance);
    // Any move outside the volume makes the exit status 1.
    EXPECT_EQ(exitStatusOf(findings), 1);
  }
}

}  // namespace
}  // namespace visor::preflight
