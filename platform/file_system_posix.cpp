/*
 * Implements the file operations on POSIX calls by path: a temporary file is made from a prefix
 * plus six random characters, written and synced, then renamed over its target or unlinked.
 * removeOnCrash holds the temporary path while that file exists and is cleared after a successful
 * rename or before the unlink; the single instance is built on first use of systemFileSystem.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix_signals.h"

namespace visor {

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

class PosixFileSystem final : public FileSystem {
 public:
  std::error_code createUnique(std::string_view prefix, std::string& path, Handle& handle) override {
    std::string pattern = std::string(prefix) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return lastError();
    // mkstemp makes the file private (0600); give it the mode an ordinary
    // new file gets, since it becomes the user's dagoma0.g.
    mode_t mask = umask(0);
    // The umask can only be read by setting it, so it is set to 0 and put straight back; a umask
    // of 022, for example, gives the file 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    path.assign(name.data());
    removeOnCrash(path);
    handle = fd;
    return {};
  }

  std::error_code write(Handle handle, const char* data, std::size_t size, std::size_t& written) override {
    ssize_t result = ::write(handle, data, size);
    // On failure written is set to 0, so no bytes are counted from a failed call.
    if (result < 0) {
      written = 0;
      return lastError();
    }
    written = static_cast<std::size_t>(result);
    return {};
  }

  std::error_code sync(Handle handle) override { return ::fsync(handle) == 0 ? std::error_code{} : lastError(); }

  std::error_code close(Handle handle) override { return ::close(handle) == 0 ? std::error_code{} : lastError(); }

  std::error_code replace(const std::string& from, const std::string& to) override {
    if (std::rename(from.c_str(), to.c_str()) != 0) return lastError();
    removeOnCrash({});
    // Make the new name itself durable, not only the file's bytes.
    int directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
      ::fsync(directory);
      ::close(directory);
    }
    return {};
  }

  std::error_code remove(const std::string& path) override {
    removeOnCrash({});
    return ::unlink(path.c_str()) == 0 ? std::error_code{} : lastError();
  }

  PathKind inspect(const std::string& path) override {
    struct stat info {};
    // lstat does not follow a final symbolic link, so a link reads as Other rather than as the
    // file it names; every failure except a missing name is Other too.
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? PathKind::Missing : PathKind::Other;
    if (S_ISDIR(info.st_mode)) return PathKind::Directory;
    if (!S_ISREG(info.st_mode)) return PathKind::Other;
    // Root may write anything, so ask the mode bits rather than access().
    return (info.st_mode & 0222) == 0 ? PathKind::ReadOnlyFile : PathKind::WritableFile;
  }
};

}  // namespace

FileSystem& systemFileSystem() {
  static PosixFileSystem instance;
  return instance;
}

}  // namespace visor
