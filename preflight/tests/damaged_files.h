#pragma once

// Checks shared by the verification tests: a file made from visor's
// output, damaged, must name its first differing line.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "preflight/gcode/file_scan.h"
#include "preflight/report/report_text.h"
#include "preflight/tests/scratch_file.h"

namespace visor::preflight {

using Outcome = Verification::Outcome;
using Difference = Verification::Difference;

// "calibrating point/temperature/speed" as the report names them.
inline std::string namedEntries(const Verification& verification) {
  return verification.calibration + "/" + verification.temperature + "/" + verification.speed;
}

inline FileScan scanContent(const std::string& content, const ScanRequest& request = {}) {
  const ScratchFile file(".g", content);
  return scanFile(file.path(), request);
}

struct Damage {
  const char* name;
  std::function<std::string(std::string)> apply;
  std::uint64_t line;  // the line the report must name
  Difference difference;
  const char* expected;  // visor's line there
  std::string found;
};

inline void expectNamed(const Damage& damage, const std::string& program, const ScanRequest& request = {}) {
  SCOPED_TRACE(damage.name);
  const FileScan outcome = scanContent(damage.apply(program), request);
  ASSERT_TRUE(outcome.readable);
  const Verification& verification = outcome.verification;
  ASSERT_EQ(verification.outcome, Outcome::differs) << formatReport(outcome.findings, verification, damage.name);
  EXPECT_EQ(verification.found.number, damage.line);
  EXPECT_EQ(verification.difference, damage.difference);
  EXPECT_EQ(verification.expected, damage.expected);
  EXPECT_EQ(verification.found.text, damage.found);
  EXPECT_EQ(namedEntries(verification), "0.3/210/230");
}

}  // namespace visor::preflight
