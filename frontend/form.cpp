#include "frontend/form.h"

#include "frontend/console_text.h"
#include "frontend/frame.h"
#include "frontend/layout.h"

namespace visor {

void drawForm(Console& console) {
  console.setTextAttribute(attribute::darkYellow);
  writeAt(console, layout::bannerAt, layout::banner);
  drawFrame(console, layout::frameAt);
  console.setTextAttribute(attribute::grey);
  writeAt(console, layout::objectLabelAt, layout::objectLabel);
  writeAt(console, layout::versionLabelAt, layout::versionLabel);
  writeAt(console, layout::writingLabelAt, layout::writingLabel);
  writeAt(console, layout::progressLabelAt, layout::progressLabel);
}

}  // namespace visor
