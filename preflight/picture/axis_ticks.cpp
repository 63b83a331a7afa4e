#include "preflight/picture/axis_ticks.h"

#include <cmath>
#include <cstdint>

#include "preflight/report/number_text.h"

namespace visor::preflight {

namespace {

// A step of `mantissa` times ten to the `exponent`, from -3 (a micrometre,
// the finest a G-code file writes) to 9.
struct Step {
  std::int64_t mantissa;
  int exponent;

  std::int64_t powerOfTen() const {
    std::int64_t power = 1;
    for (int e = 0; e < std::abs(exponent); ++e) power *= 10;
    return power;
  }
  // Multiplied or divided by an exact power of ten: the same bits on every
  // system, unlike std::pow.
  double times(std::int64_t count) const {
    const auto units = static_cast<double>(count * mantissa);
    return exponent >= 0 ? units * static_cast<double>(powerOfTen()) : units / static_cast<double>(powerOfTen());
  }
};

constexpr int finestExponent = -3;
constexpr int coarsestExponent = 9;

std::string labelOf(std::int64_t units, const Step& step) {
  std::string label;
  if (units < 0) label += '-';
  const std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  if (step.exponent >= 0) {
    appendCount(label, magnitude * static_cast<std::uint64_t>(step.powerOfTen()));
    return label;
  }
  const auto scale = static_cast<std::uint64_t>(step.powerOfTen());
  appendCount(label, magnitude / scale);
  label += '.';
  std::string fraction;
  appendCount(fraction, magnitude % scale + scale);  // a leading 1 keeps the zeros
  label += fraction.substr(1);
  return label;
}

}  // namespace

std::vector<Tick> axisTicks(double low, double high, double intervals) {
  std::vector<Tick> ticks;
  if (!std::isfinite(low) || !std::isfinite(high) || high < low || !(intervals >= 1.0)) return ticks;
  for (int exponent = finestExponent; exponent <= coarsestExponent; ++exponent) {
    for (const std::int64_t mantissa : {1, 2, 5}) {
      const Step step{mantissa, exponent};
      const double size = step.times(1);
      if ((high - low) / size > intervals) continue;
      // Far beyond what a step of this size can number exactly.
      constexpr double maxMultiple = 1.0e12;
      if (std::fabs(low) / size > maxMultiple || std::fabs(high) / size > maxMultiple) return ticks;
      // A billionth of a step of slack, so that 0.8 / 0.1 (7.999999999999999)
      // still has a tick at 0.8.
      constexpr double slack = 1.0e-9;
      const auto first = static_cast<std::int64_t>(std::ceil(low / size - slack));
      const auto last = static_cast<std::int64_t>(std::floor(high / size + slack));
      for (std::int64_t multiple = first; multiple <= last; ++multiple) {
        ticks.push_back({step.times(multiple), labelOf(multiple * mantissa, step)});
      }
      return ticks;
    }
  }
  return ticks;
}

}  // namespace visor::preflight
