#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/user_settings.h"
#include "findings.h"
#include "move_sink.h"
#include "printer_volume.h"
#include "verification.h"

namespace visor::preflight {

struct FileScan {
  bool readable = false;
  std::string error;  // the system's reason when the file cannot be read
  Findings findings;
  Verification verification;
};

// Told now and then how far reading has got; fileSize is 0 when unknown.
using ProgressFunction = std::function<void(std::uint64_t bytesRead, std::uint64_t fileSize)>;

enum class VerifyMode {
  off,
  automatic,  // when the file starts as visor's, for the entries it shows
  given,      // for the entries in ScanRequest::entries, whatever the file
};

// Far beyond any file of this kind (visor's are 64 MB and 4.1 million
// lines): a source past either is endless, a device or the wrong file.
inline constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kMaxLines = 100'000'000;

struct ScanRequest {
  MoveSink* sink = nullptr;
  ProgressFunction progress;
  PrinterVolume volume;
  VerifyMode verify = VerifyMode::automatic;
  UserSettings entries;  // for VerifyMode::given
  std::uint64_t maxBytes = kMaxBytes;
  std::uint64_t maxLines = kMaxLines;
};

// The path "-" stands for standard input.
inline constexpr const char* kStandardInput = "-";

// Scans the file at `path` in one streaming pass, comparing it with the
// generator's lines as it goes.
FileScan scanFile(const std::string& path, const ScanRequest& request = {});

}  // namespace visor::preflight
