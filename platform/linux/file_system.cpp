#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/linux/signals.h"

namespace visor {

namespace {

// As many as the system itself follows before it gives up with ELOOP.
constexpr int maxLinkHops = 40;

std::error_code lastError() { return {errno, std::generic_category()}; }

std::string directoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// The text of a symbolic link, relative to the link's own directory.
bool followLink(std::string& path) {
  std::vector<char> text(256);
  for (;;) {
    ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) < text.size()) {
      std::string target(text.data(), static_cast<std::size_t>(length));
      std::size_t slash = path.rfind('/');
      path = target.front() == '/' || slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
      return true;
    }
    text.resize(text.size() * 2);
  }
}

class PosixFileSystem final : public FileSystem {
 public:
  std::error_code createUnique(std::string_view prefix, const SaveTarget& replacing, std::string& path,
                               Handle& handle) override {
    std::string pattern = std::string(prefix) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return lastError();
    // mkstemp makes the file private (0600); it becomes the user's file, so
    // it takes the mode of the one it replaces, or an ordinary new file's.
    mode_t mode = static_cast<mode_t>(replacing.permissions);
    if (replacing.kind == PathKind::Missing) {
      mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    path.assign(name.data());
    removeOnCrash(path);
    handle = fd;
    return {};
  }

  std::error_code write(Handle handle, const char* data, std::size_t size, std::size_t& written) override {
    ssize_t result = ::write(handle, data, size);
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
    int directory = ::open(directoryOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

  SaveTarget inspect(const std::string& name) override {
    SaveTarget target;
    target.path = name;
    for (int hops = 0;; ++hops) {
      struct stat info {};
      if (::lstat(target.path.c_str(), &info) != 0) {
        // A link to nothing yet: the file is made where it points.
        target.kind = errno == ENOENT ? PathKind::Missing : PathKind::Other;
        return target;
      }
      if (S_ISLNK(info.st_mode)) {
        if (hops == maxLinkHops || !followLink(target.path)) break;
        continue;
      }
      if (S_ISDIR(info.st_mode)) {
        target.kind = PathKind::Directory;
      } else if (S_ISREG(info.st_mode)) {
        // Root may write anything, so ask the mode bits rather than access().
        target.kind = (info.st_mode & 0222) == 0 ? PathKind::ReadOnlyFile : PathKind::WritableFile;
        target.permissions = info.st_mode & 07777;
        target.names = info.st_nlink;
      } else {
        target.kind = PathKind::Other;
      }
      return target;
    }
    // A loop of links, or one that cannot be read: the name itself is replaced.
    target.kind = PathKind::Other;
    target.path = name;
    return target;
  }
};

}  // namespace

FileSystem& systemFileSystem() {
  static PosixFileSystem instance;
  return instance;
}

}  // namespace visor
