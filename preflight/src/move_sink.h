#pragma once

namespace visor::preflight {

struct Point3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Takes the extruding moves of a file as they stream past, e.g. to draw
// them; the findings themselves keep none.
class MoveSink {
 public:
  virtual void extruded(const Point3& from, const Point3& to) = 0;

 protected:
  ~MoveSink() = default;
};

}  // namespace visor::preflight
