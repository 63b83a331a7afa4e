#pragma once

#include <cstdint>

namespace visor {

// Which file a name leads to, so that two names of one file (a symbolic
// link, a hard link) can be told from two files: the device and inode, or
// on Windows the volume's serial number and the file's index.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool known = false;
};

inline bool sameFile(const FileId& a, const FileId& b) {
  return a.known && b.known && a.device == b.device && a.file == b.file;
}

}  // namespace visor
