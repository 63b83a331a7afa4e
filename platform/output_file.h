#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "common/short_copy.h"
#include "platform/file_system.h"

namespace visor {

// A file that appears under its name only once it is complete: bytes go to
// a temporary file beside it, through a buffer, and `commit` syncs it and
// renames it over the target in one step. A symbolic link is followed, so
// that the file it leads to is replaced and the link stays; the new file
// keeps the earlier one's permissions. Until then an earlier file of
// that name stays as it was; `discard` removes the temporary file.
// `finish` does all of `commit` but the rename, so that a caller can still
// change its mind after the slow part.
class OutputFile {
 public:
  OutputFile(FileSystem& files, std::string targetName);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool create();
  bool append(const char* data, std::size_t size) {
    if (size <= shortCopyLimit && size <= bufferSize - used_) {
      copyShort(buffer_ + used_, data, size);
      used_ += size;
      return true;
    }
    return appendSlow(data, size);
  }
  bool finish();
  bool commit();
  void discard();

  // After a false result: what went wrong, for the user.
  const std::string& failure() const { return failure_; }
  // After `commit`: what the user should know about the replacement, or
  // nothing.
  const std::string& note() const { return note_; }
  const std::string& temporaryPath() const { return temporaryPath_; }

 private:
  static constexpr std::size_t bufferSize = 64 * 1024;

  bool appendSlow(const char* data, std::size_t size);
  bool writeAll(const char* data, std::size_t size);
  bool fail(const std::string& what, std::error_code error);

  FileSystem& files_;
  std::string target_;
  std::string finalPath_;  // where the target's symbolic links lead
  std::string temporaryPath_;
  FileSystem::Handle handle_ = -1;
  bool open_ = false;
  bool finished_ = false;  // synced and closed, not yet renamed
  std::string failure_;
  std::string note_;
  std::uint64_t earlierNames_ = 0;  // hard links of the file replaced
  std::size_t used_ = 0;
  char buffer_[bufferSize];
};

}  // namespace visor
