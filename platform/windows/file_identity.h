#pragma once

#include <windows.h>

#include "platform/file_id.h"

namespace visor {

inline FileId fileIdOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return {information.dwVolumeSerialNumber,
          static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow, true};
}

// Which file an open handle is; unknown for what is no file (a console, a
// pipe, a directory).
inline FileId fileIdOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || GetFileType(handle) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return {};
  return fileIdOf(information);
}

}  // namespace visor
