#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace visor {

enum class PathKind { Missing, WritableFile, ReadOnlyFile, Directory, Other };

// What stands where a file is to be saved, its symbolic links followed.
struct SaveTarget {
  PathKind kind = PathKind::Missing;
  // Where the file really is: the name itself, or where its symbolic
  // links lead.
  std::string path;
  unsigned permissions = 0;  // of an existing file, to carry over
  std::uint64_t names = 1;   // how many hard links the existing file has
};

// The file operations the tool makes, behind a seam so that tests can make
// any of them fail: a full disk, an interrupted call, a failing close.
class FileSystem {
 public:
  using Handle = int;
  // A new, empty file named `prefix` plus a unique suffix (`prefix` may
  // begin with a directory); `path` receives its name. It takes the
  // permissions of the file it is to replace, or those of any new file when
  // there is none.
  virtual std::error_code createUnique(std::string_view prefix, const SaveTarget& replacing, std::string& path,
                                       Handle& handle) = 0;
  // May write fewer bytes than asked; `written` tells how many.
  virtual std::error_code write(Handle handle, const char* data, std::size_t size, std::size_t& written) = 0;
  virtual std::error_code sync(Handle handle) = 0;
  virtual std::error_code close(Handle handle) = 0;
  // Puts `from` in the place of `to` in one step, replacing what was there.
  virtual std::error_code replace(const std::string& from, const std::string& to) = 0;
  virtual std::error_code remove(const std::string& path) = 0;
  virtual SaveTarget inspect(const std::string& name) = 0;

 protected:
  ~FileSystem() = default;
};

FileSystem& systemFileSystem();

}  // namespace visor
