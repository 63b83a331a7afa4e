#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/user_settings.h"
#include "preflight/gcode/findings.h"
#include "preflight/verification/verification.h"

namespace visor::preflight {

struct FileScan {
  bool readable = false;
  std::string error;  // the system's reason when the file cannot be read
  Findings findings;
  Verification verification;
};

// Told now and then how far reading has got; fileSize is 0 when unknown.
using ProgressFunction = std::function<void(std::uint64_t bytesRead, std::uint64_t fileSize)>;

// Far beyond any file of this kind (visor's are 64 MB and 4.1 million
// lines): a source past either is endless, a device or the wrong file.
inline constexpr std::uint64_t maxFileBytes = std::uint64_t{1} << 30;
inline constexpr std::uint64_t maxFileLines = 100'000'000;

struct ScanRequest {
  MoveSink* sink = nullptr;
  ProgressFunction progress;
  PrinterVolume volume;
  VerifyMode verify = VerifyMode::automatic;
  UserSettings entries;  // for VerifyMode::given
  std::uint64_t maxBytes = maxFileBytes;
  std::uint64_t maxLines = maxFileLines;
};

// The path "-" stands for standard input.
inline constexpr const char* standardInputPath = "-";

// Scans the file at `path` in one streaming pass, comparing it with the
// generator's lines as it goes.
FileScan scanFile(const std::string& path, const ScanRequest& request = {});

}  // namespace visor::preflight
