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
// renames it over the target in one step. A symbolic link is followed
// where the system itself would follow it, so that the file it leads to is
// replaced and the link stays; only a regular file is replaced, and the new
// file keeps the earlier one's permissions (without set-user-ID,
// set-group-ID and sticky bits), owner, group and extended attributes as
// far as the process may give them. Until then an earlier file of that
// name stays as it was; `discard` removes the temporary file. `finish`
// does all of `commit` but the rename, so that a caller can still change
// its mind after the slow part.
class OutputFile {
 public:
  OutputFile(FileSystem& files, std::string targetName);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Follows the name and refuses a target that must not be replaced,
  // making nothing; `create` does it when it has not been done. The
  // directory found stays held, so that what `target` tells stays true of
  // the file that is replaced.
  bool examine();
  const SaveTarget& target() const { return target_; }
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
  std::string temporaryPath() const {
    return temporaryName_.empty() ? std::string() : target_.directory + temporaryName_;
  }

 private:
  static constexpr std::size_t bufferSize = 64 * 1024;

  bool appendSlow(const char* data, std::size_t size);
  bool writeAll(const char* data, std::size_t size);
  bool fail(const std::string& what, std::error_code error);
  bool refuse();
  void releaseTarget();

  FileSystem& files_;
  std::string targetName_;
  SaveTarget target_;  // where the target's symbolic links lead
  bool held_ = false;  // target_ holds its directory
  std::string temporaryName_;
  FileSystem::Handle handle_ = -1;
  bool open_ = false;
  bool finished_ = false;  // synced and closed, not yet renamed
  std::string failure_;
  std::string note_;
  IdentityLoss identityLoss_;
  std::size_t used_ = 0;
  char buffer_[bufferSize];
};

}  // namespace visor
