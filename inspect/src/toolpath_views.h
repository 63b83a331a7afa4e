#pragma once

#include "height_grid.h"
#include "move_sink.h"

namespace visor::inspect {

// The extruding moves seen from above (X-Y) and from the front (X-Z), each
// cell keeping the greatest height drawn through it.
class ToolpathViews final : public MoveSink {
 public:
  void extruded(const Point3& from, const Point3& to) override;

  const HeightGrid& top() const { return top_; }
  const HeightGrid& front() const { return front_; }

 private:
  HeightGrid top_;
  HeightGrid front_;
};

}  // namespace visor::inspect
