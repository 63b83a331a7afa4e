#pragma once

#include <cstdint>

namespace visor::preflight {

struct Point3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Takes the extruding moves of a file as they stream past, e.g. to draw
// them; the findings themselves keep none. `bytesSoFar` counts the file's
// lines up to this move's, line ends included, so that work per move can
// be weighed against the file's size.
class MoveSink {
 public:
  virtual void extruded(const Point3& from, const Point3& to, std::uint64_t bytesSoFar) = 0;

 protected:
  ~MoveSink() = default;
};

}  // namespace visor::preflight
