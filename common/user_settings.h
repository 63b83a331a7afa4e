#pragma once

namespace visor {

// The three entries exactly as typed. The entry field writes only the first
// ten bytes of each buffer, so every accepted text stays NUL-terminated.
struct UserSettings {
  char calibrationText[16] = {};
  char temperatureText[16] = {};
  char speedText[16] = {};
};

}  // namespace visor
