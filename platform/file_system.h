#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace visor {

enum class PathKind { Missing, WritableFile, ReadOnlyFile, Directory, Other };

// The file operations the tool makes, behind a seam so that tests can make
// any of them fail: a full disk, an interrupted call, a failing close.
class FileSystem {
 public:
  using Handle = int;
  // A new, empty file named `prefix` plus a unique suffix, in the current
  // directory; `path` receives its name.
  virtual std::error_code createUnique(std::string_view prefix, std::string& path, Handle& handle) = 0;
  // May write fewer bytes than asked; `written` tells how many.
  virtual std::error_code write(Handle handle, const char* data, std::size_t size,
                                std::size_t& written) = 0;
  virtual std::error_code sync(Handle handle) = 0;
  virtual std::error_code close(Handle handle) = 0;
  // Puts `from` in the place of `to` in one step, replacing what was there.
  virtual std::error_code replace(const std::string& from, const std::string& to) = 0;
  virtual std::error_code remove(const std::string& path) = 0;
  // What stands at `path` now, a symbolic link counting as Other.
  virtual PathKind inspect(const std::string& path) = 0;

 protected:
  ~FileSystem() = default;
};

FileSystem& systemFileSystem();

}  // namespace visor
