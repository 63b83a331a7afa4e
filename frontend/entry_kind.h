/*
 * Defines the three entry kinds as ordered values 0 to 2.
 */
#pragma once

namespace visor {

enum class EntryKind { Calibration = 0, Temperature = 1, Speed = 2 };

}  // namespace visor
