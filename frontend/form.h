#pragma once

#include "platform/console.h"

namespace visor {

// The fixed part of the form: banner, frame and labels. Leaves attribute 7.
void drawForm(Console& console);

// The thin frame around the form, drawn with grid-line attributes on blank
// cells in columns 1 to 118 from the position's row down twelve rows. The
// position's column is not used. Leaves the attribute at 0x0807.
void drawFrame(Console& console, Coord position);

}  // namespace visor
