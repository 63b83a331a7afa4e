#pragma once

#include "preflight/gcode/findings.h"
#include "preflight/views/height_codes.h"
#include "preflight/views/view_raster.h"

namespace visor::preflight {

// The extruding moves seen from above (X-Y) and from the front (X-Z), each
// pixel keeping the height of the highest material there.
class ToolpathViews final : public MoveSink {
 public:
  void extruded(const Point3& from, const Point3& to, std::uint64_t bytesSoFar) override;

  const ViewRaster& top() const { return top_; }
  const ViewRaster& front() const { return front_; }
  ViewRaster& top() { return top_; }
  ViewRaster& front() { return front_; }
  const HeightCodes& heights() const { return heights_; }

 private:
  HeightCodes heights_;
  ViewRaster top_;
  ViewRaster front_;
  // Pixels the views' moves have taken, less what coarsening forgave.
  std::uint64_t topSpent_ = 0;
  std::uint64_t frontSpent_ = 0;
};

}  // namespace visor::preflight
