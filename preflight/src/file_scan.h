#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "findings.h"
#include "move_sink.h"

namespace visor::inspect {

struct FileInspection {
  bool readable = false;
  std::string error;  // the system's reason when the file cannot be read
  Inspection inspection;
};

// Told now and then how far reading has got; fileSize is 0 when unknown.
using ProgressFunction = std::function<void(std::uint64_t bytesRead, std::uint64_t fileSize)>;

// Inspects the file at `path` in one streaming pass.
FileInspection inspectFile(const std::string& path, MoveSink* sink = nullptr,
                           const ProgressFunction& progress = {});

}  // namespace visor::inspect
