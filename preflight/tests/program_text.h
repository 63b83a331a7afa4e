#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "common/entry_rules.h"
#include "common/user_settings.h"
#include "preflight/verification/program_run.h"

namespace visor::preflight {

inline UserSettings entries(const char* calibration, const char* temperature, const char* speed) {
  UserSettings settings;
  std::strcpy(settings.calibrationText, calibration);
  std::strcpy(settings.temperatureText, temperature);
  std::strcpy(settings.speedText, speed);
  return settings;
}

// visor's file for the entries, made by the project's generator: the whole
// of it, or its first `lines`.
inline std::string programText(const UserSettings& settings, std::uint64_t lines = UINT64_MAX) {
  std::string text;
  visitProgram(settings, calibratingPoint(settings.calibrationText), [&](std::uint64_t number, std::string_view line) {
    text.append(line);
    return number < lines;
  });
  return text;
}

// Offset of the start of line `number` (from 1) in `text`.
inline std::size_t lineStart(const std::string& text, std::uint64_t number) {
  std::size_t at = 0;
  for (std::uint64_t line = 1; line < number; ++line) at = text.find('\n', at) + 1;
  return at;
}

inline std::string lineAt(const std::string& text, std::uint64_t number) {
  const std::size_t at = lineStart(text, number);
  return text.substr(at, text.find('\n', at) - at);
}

inline std::string replaceLine(std::string text, std::uint64_t number, const std::string& line) {
  const std::size_t at = lineStart(text, number);
  return text.replace(at, text.find('\n', at) - at, line);
}

}  // namespace visor::preflight
