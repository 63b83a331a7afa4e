#pragma once

#include <cstdint>
#include <string>

#include "common/user_settings.h"
#include "preflight/verification/comparison.h"

namespace visor::preflight {

// The file against visor's own output for the entries it shows, or for
// the entries given.
struct Verification {
  enum class Outcome { skipped, notToolOutput, matches, differs } outcome = Outcome::skipped;

  // The entries as named in the report: the temperature and speed texts as
  // the file carries them, the calibrating point as the shortest text that
  // gives the file's heights (the file prints it to three decimals only).
  std::string calibration, temperature, speed;

  // For a file that differs: the first line that does, as found and as
  // visor writes it.
  enum class Difference { changed, missing, extra, notAccepted } difference = Difference::changed;
  FoundLine found;
  std::string expected;
  std::string notAccepted;  // why the entries cannot be visor's
  std::string note;         // on the difference, for the reader
};

enum class VerifyMode {
  off,
  automatic,  // when the file starts as visor's, for the entries it shows
  given,      // for the entries in ScanRequest::entries, whatever the file
};

// Verifies the file whose lines `nextLine` hands out, reading as many as
// it needs (mode `automatic` or `given`): the first lines tell whether it
// is visor's and for which entries (or the entries are `given`); then the
// generator's lines are compared with the file's as they pass, and the
// entries settled from what the pass collected.
Verification verifyFile(const FoundLineSource& nextLine, VerifyMode mode, const UserSettings& given);

}  // namespace visor::preflight
