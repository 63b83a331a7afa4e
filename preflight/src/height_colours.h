#pragma once

#include <optional>

#include "findings.h"

namespace visor::preflight {

struct Rgb {
  double r, g, b;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Low heights dark violet, high ones yellow. The ramp is a straight line
// in RGB so that re-mapping heights onto it is an affine change of colour,
// which cairo can apply to a finished drawing (see HeightScale::Squeeze).
Rgb rampColour(double t);

// Places heights on the colour ramp while they stream in, before the
// highest and lowest are known. The range only widens, each time by a
// quarter at least, so that a tall print re-maps its colours a few dozen
// times rather than once a layer.
class HeightScale {
 public:
  // A widening moves every ramp position t already drawn to
  // keep * t + (1 - keep) * towards: on the ramp, the colour drawn blended
  // with rampColour(towards), keeping `keep` of it.
  struct Squeeze {
    double keep;
    double towards;
  };

  // Takes in height z; tells how to re-map what was drawn when the range
  // had to widen for it.
  std::optional<Squeeze> takeIn(double z);

  double position(double z) const { return (z - low_) / (high_ - low_); }
  const ValueRange& heights() const { return heights_; }  // as taken in

 private:
  ValueRange heights_;
  double low_ = 0.0;
  double high_ = 1.0;
};

}  // namespace visor::preflight
