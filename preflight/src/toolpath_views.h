#pragma once

#include "height_colours.h"
#include "move_sink.h"
#include "view_canvas.h"

namespace visor::preflight {

// The extruding moves seen from above (X-Y) and from the front (X-Z),
// coloured by height.
class ToolpathViews final : public MoveSink {
 public:
  void extruded(const Point3& from, const Point3& to) override;

  ViewCanvas& top() { return top_; }
  ViewCanvas& front() { return front_; }
  const HeightScale& heights() const { return heights_; }

 private:
  HeightScale heights_;
  ViewCanvas top_;
  ViewCanvas front_;
};

}  // namespace visor::preflight
