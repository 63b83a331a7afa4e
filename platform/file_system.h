#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/file_id.h"

namespace visor {

// As many symbolic links as the system itself follows in one path before
// it gives up.
inline constexpr int maxLinkHops = 40;

enum class PathKind {
  Missing,       // nothing there yet: a new file is made
  WritableFile,  // a regular file, which is replaced
  ReadOnlyFile,  // a regular file without write permission: left alone
  Directory,     // these four are not regular files: never replaced
  Fifo,
  Socket,
  Device,
  ForeignLink,   // a symbolic link that the system itself would not follow
  Unresolvable,  // the path cannot be followed to its end
};

// What a replaced file hands on to the new one.
struct FileIdentity {
  unsigned mode = 0;  // permission bits, set-user-ID, set-group-ID and sticky
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t names = 1;  // hard links
  FileId id;
};

// Where a file is to be saved, its symbolic links followed one at a time.
struct SaveTarget {
  PathKind kind = PathKind::Missing;
  // The directory that holds the file (or would hold it), as a path to
  // show and, on Windows, to name files by: empty for the current
  // directory, else ending in a separator.
  std::string directory;
  std::string name;     // the file's name in that directory
  bool linked = false;  // reached through a symbolic link
  // A ForeignLink: the link; Unresolvable: where following stopped, and why.
  std::string at;
  std::error_code error;
  FileIdentity identity;  // of an existing file
  // The directory, held open so that nothing resolves the path again; -1
  // where the system names files by path.
  int directoryHandle = -1;
};

// What could not be handed on to the new file.
struct IdentityLoss {
  bool owner = false;
  bool group = false;
  bool attributes = false;  // extended attributes, an ACL among them
  std::error_code reason;   // the first refusal
};

// The file operations the tool makes, behind a seam so that tests can make
// any of them fail: a full disk, an interrupted call, a failing close.
class FileSystem {
 public:
  using Handle = int;
  // Follows `name` to where a file of that name is to be saved. The
  // target holds the directory open until `release`.
  virtual SaveTarget inspect(const std::string& name) = 0;
  virtual void release(SaveTarget& target) = 0;
  // A new, empty file beside `target`, named "." + its name + "-" + a
  // unique suffix; `name` receives that name. Only the process may read it
  // when it is to replace a file; otherwise it has a new file's mode.
  virtual std::error_code createUnique(const SaveTarget& target, std::string& name, Handle& handle) = 0;
  // Gives `file` the permission bits `mode`, and the owner, group and
  // extended attributes of the file `from` names, as far as the process
  // may.
  virtual IdentityLoss carryIdentity(Handle file, const SaveTarget& from, unsigned mode) = 0;
  // May write fewer bytes than asked; `written` tells how many.
  virtual std::error_code write(Handle handle, const char* data, std::size_t size, std::size_t& written) = 0;
  virtual std::error_code sync(Handle handle) = 0;
  virtual std::error_code close(Handle handle) = 0;
  // Puts the file `temporaryName` beside `target` in its place in one step,
  // replacing what was there.
  virtual std::error_code replace(const SaveTarget& target, const std::string& temporaryName) = 0;
  virtual std::error_code remove(const SaveTarget& target, const std::string& temporaryName) = 0;

 protected:
  ~FileSystem() = default;
};

FileSystem& systemFileSystem();

}  // namespace visor
