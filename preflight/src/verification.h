#pragma once

#include <cstdint>
#include <string>

#include "common/user_settings.h"
#include "output_comparison.h"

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

// Settles the entries from what the pass collected, finds the first line
// that differs under them and what visor writes there. With `entriesGiven`
// the guess is taken as it is.
Verification settleVerification(const ComparisonPass& pass, const UserSettings& guess, float guessCalibration,
                                bool entriesGiven);

}  // namespace visor::preflight
