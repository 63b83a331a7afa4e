#include "preflight/verification/verification.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <vector>

#include "common/entry_rules.h"
#include "preflight/verification/calibration_fit.h"
#include "preflight/verification/program_run.h"
#include "preflight/verification/tool_start.h"

namespace visor::preflight {

namespace {

// Steps of the verification, in the order it takes them, below it.
std::string keptFirstLine(std::string_view line);
Verification settleVerification(const ComparisonPass& pass, const UserSettings& guess, float guessCalibration,
                                bool entriesGiven);

}  // namespace

Verification verifyFile(const FoundLineSource& nextLine, VerifyMode mode, const UserSettings& given) {
  std::vector<FoundLine> firstLines;
  std::string_view line;
  bool terminated = true;
  while (firstLines.size() < startLines && nextLine(line, terminated)) {
    firstLines.push_back({firstLines.size() + 1, keptFirstLine(line), terminated});
  }

  Verification verification;
  UserSettings guess = given;
  const ToolStart start = readToolStart(firstLines);
  if (mode == VerifyMode::automatic) {
    if (!start.isTool()) verification.outcome = Verification::Outcome::notToolOutput;
    setEntry(guess.calibrationText, start.calibration);
    setEntry(guess.temperatureText, start.temperature);
    setEntry(guess.speedText, start.speed);
  }
  if (verification.outcome == Verification::Outcome::notToolOutput) return verification;

  const float guessCalibration = calibratingPoint(guess.calibrationText);
  const ComparisonPass pass = compareWithProgram(guess, guessCalibration, firstLines, nextLine);
  verification = settleVerification(pass, guess, guessCalibration, mode == VerifyMode::given);
  if (start.temperaturesDiffer && verification.outcome == Verification::Outcome::differs &&
      verification.found.number <= 4) {
    verification.note =
        "lines 3 and 4 carry different temperatures; visor writes the same text on both, so "
        "either may be the damaged one";
  }
  return verification;
}

namespace {

// The first lines are kept for the start's shapes and the comparison,
// which take no line near this long; a longer one is kept cut, ending in a
// "\n" that no line read holds, so that it still matches nothing and a
// line of a mebibyte costs no memory.
constexpr std::size_t firstLineKept = 256;

std::string keptFirstLine(std::string_view line) {
  if (line.size() <= firstLineKept) return std::string(line);
  std::string cut(line.substr(0, firstLineKept));
  cut += '\n';
  return cut;
}

// Of two candidate differences, the earlier.
void takeEarlier(const FoundLine*& first, const FoundLine& candidate) {
  if (candidate.number != 0 && (first == nullptr || candidate.number < first->number)) {
    first = &candidate;
  }
}

// The program's line `number` for those entries, without its "\n"; empty
// past the program's end.
std::string programLine(const UserSettings& settings, float calibration, std::uint64_t number) {
  std::string text;
  visitProgram(settings, calibration, [&](std::uint64_t at, std::string_view line) {
    if (at < number) return true;
    text = line.substr(0, line.size() - 1);
    return false;
  });
  return text;
}

// Settles the entries from what the pass collected, finds the first line
// that differs under them and what visor writes there. With `entriesGiven`
// the guess is taken as it is.
Verification settleVerification(const ComparisonPass& pass, const UserSettings& guess, float guessCalibration,
                                bool entriesGiven) {
  Verification verification;
  UserSettings settings = guess;
  const FoundLine* first = nullptr;
  takeEarlier(first, pass.differing);

  // The speed text most X moves carry; the others are damage.
  const SpeedSeen* speed = nullptr;
  for (const SpeedSeen& seen : pass.speeds) {
    if (entriesGiven ? seen.text == guess.speedText : speed == nullptr || seen.count > speed->count) {
      speed = &seen;
    }
  }
  if (speed != nullptr) setEntry(settings.speedText, speed->text);
  for (const SpeedSeen& seen : pass.speeds) {
    if (&seen != speed) takeEarlier(first, seen.first);
  }
  if (pass.otherSpeedsCount > 0) takeEarlier(first, pass.otherSpeedsFirst);

  // The calibrating point: the heights decide, unless it was given.
  const std::span<const HeightLine> heights = pass.heights;
  float calibration = guessCalibration;
  CalibrationFit fit{calibration, 0, heights.size()};
  const auto firstUnmatched =
      std::find_if(heights.begin(), heights.end(), [](const HeightLine& h) { return !h.matchedFirstGuess; });
  if (firstUnmatched != heights.end()) {
    if (entriesGiven) {
      fit.to = static_cast<std::size_t>(firstUnmatched - heights.begin());
    } else {
      fit = fitCalibration(settings, heights);
      calibration = fit.value;
    }
  }
  if (fit.firstMiss(heights.size()) < heights.size()) {
    takeEarlier(first, heights[fit.firstMiss(heights.size())].line);
  }

  verification.temperature = settings.temperatureText;
  verification.speed = settings.speedText;
  bool calibrationNamed = true;
  if (entriesGiven) {
    verification.calibration = settings.calibrationText;
  } else if (auto text = calibrationText(settings, calibration, heights.subspan(fit.from, fit.to - fit.from))) {
    // The lines expected are then those of the entries named.
    verification.calibration = *text;
    setEntry(settings.calibrationText, *text);
    calibration = calibratingPoint(settings.calibrationText);
  } else {
    // The 32-bit value itself, shortest, for a report that says it is no
    // entry of visor's.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, calibration).ptr;
    verification.calibration.assign(digits, end);
    calibrationNamed = false;
  }

  if (first != nullptr) {
    verification.outcome = Verification::Outcome::differs;
    verification.found = *first;
    if (first == &pass.differing && pass.gap == ComparisonPass::Gap::missing) {
      verification.difference = Verification::Difference::missing;
    } else if (first == &pass.differing && pass.gap == ComparisonPass::Gap::extra) {
      verification.difference = Verification::Difference::extra;
    }
    verification.expected = programLine(settings, calibration, first->number);
    return verification;
  }

  // Every line is visor's for these entries; the entries must be ones
  // visor takes.
  verification.outcome = Verification::Outcome::matches;
  if (!isAcceptedEntry(verification.temperature, EntryKind::Temperature)) {
    verification.notAccepted =
        "the temperature \"" + verification.temperature + "\" is not one visor takes (170 to 270)";
  } else if (!isAcceptedEntry(verification.speed, EntryKind::Speed)) {
    verification.notAccepted = "the speed \"" + verification.speed + "\" is not one visor takes (80 to 600)";
  } else if (!calibrationNamed) {
    verification.notAccepted = "no calibrating point of at most nine characters gives these heights";
  }
  if (!verification.notAccepted.empty()) {
    verification.outcome = Verification::Outcome::differs;
    verification.difference = Verification::Difference::notAccepted;
  }
  return verification;
}

}  // namespace

}  // namespace visor::preflight
