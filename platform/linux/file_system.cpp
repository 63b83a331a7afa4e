#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/last_error.h"
#include "platform/linux/link_rule.h"
#include "platform/linux/signals.h"

namespace visor {

namespace {

// The names of `path` in order, put before those still to be followed. A
// final "/" names a directory, as a final "." does.
void prependNames(std::deque<std::string>& names, std::string_view path) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at < path.size();) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > at) parts.emplace_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  if (!path.empty() && path.back() == '/') parts.emplace_back(".");
  names.insert(names.begin(), parts.begin(), parts.end());
}

std::error_code readLink(int link, std::string& text) {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t length = ::readlinkat(link, "", buffer.data(), buffer.size());
    if (length < 0) return lastError();
    if (static_cast<std::size_t>(length) < buffer.size()) {
      text.assign(buffer.data(), static_cast<std::size_t>(length));
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
}

PathKind kindOf(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return (status.st_mode & 0222) == 0 ? PathKind::ReadOnlyFile : PathKind::WritableFile;
  if (S_ISDIR(status.st_mode)) return PathKind::Directory;
  if (S_ISFIFO(status.st_mode)) return PathKind::Fifo;
  if (S_ISSOCK(status.st_mode)) return PathKind::Socket;
  return PathKind::Device;
}

std::string uniqueSuffix() {
  unsigned char random[6] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // No entropy to be had: the clock and the process still differ from
    // run to run, and a name taken is tried again.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long long value =
        static_cast<unsigned long long>(now.tv_nsec) ^ (static_cast<unsigned long long>(getpid()) << 30);
    for (unsigned char& byte : random) byte = static_cast<unsigned char>(value >>= 5);
  }
  constexpr char digits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  for (unsigned char byte : random) suffix += digits[byte % 62];
  return suffix;
}

// The names and values of a file's extended attributes, by a path that
// leads to it.
bool listAttributes(const std::string& path, std::vector<std::string>& names) {
  std::vector<char> list;
  for (;;) {
    ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;  // a file system without them: nothing to carry
    list.resize(static_cast<std::size_t>(size));
    size = ::listxattr(path.c_str(), list.data(), list.size());
    if (size >= 0) {
      list.resize(static_cast<std::size_t>(size));
      break;
    }
    if (errno != ERANGE) return false;
  }
  for (std::size_t at = 0; at < list.size();) {
    std::string name(list.data() + at);
    at += name.size() + 1;
    if (!name.empty()) names.push_back(std::move(name));
  }
  return true;
}

bool readAttribute(const std::string& path, const std::string& name, std::vector<char>& value) {
  for (;;) {
    ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    size = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (size >= 0) {
      value.resize(static_cast<std::size_t>(size));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

constexpr const char* accessAcl = "system.posix_acl_access";

class PosixFileSystem final : public FileSystem {
 public:
  // Every name is looked at on its own (O_PATH | O_NOFOLLOW), from the
  // directory held open before it, so the kernel never follows a link on
  // the way and what is looked at is what is later written beside.
  SaveTarget inspect(const std::string& path) override {
    SaveTarget target;
    std::deque<std::string> names;
    prependNames(names, path);
    if (path.empty()) return unresolvable(target, -1, path, std::make_error_code(std::errc::no_such_file_or_directory));
    const bool absolute = path.front() == '/';
    int directory = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::string shown = absolute ? "/" : "";
    if (directory < 0) return unresolvable(target, -1, absolute ? "/" : ".", lastError());
    const uid_t follower = ::geteuid();
    int hops = 0;
    while (!names.empty()) {
      std::string name = std::move(names.front());
      names.pop_front();
      if (name == ".") continue;
      int entry = ::openat(directory, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      if (entry < 0) {
        if (errno == ENOENT && names.empty()) {
          target.kind = PathKind::Missing;
          return held(target, directory, shown, name);
        }
        return unresolvable(target, directory, shown + name, lastError());
      }
      struct stat status {};
      if (::fstat(entry, &status) != 0) {
        std::error_code error = lastError();
        ::close(entry);
        return unresolvable(target, directory, shown + name, error);
      }
      if (S_ISLNK(status.st_mode)) {
        struct stat place {};
        std::string text;
        std::error_code error;
        if (::fstat(directory, &place) != 0) {
          error = lastError();
        } else if (!mayFollowLink(
                       {(place.st_mode & S_ISVTX) != 0, (place.st_mode & S_IWOTH) != 0, place.st_uid, status.st_uid},
                       follower)) {
          ::close(entry);
          ::close(directory);
          target.kind = PathKind::ForeignLink;
          target.at = shown + name;
          return target;
        } else if (++hops > maxLinkHops) {
          error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        } else if (!(error = readLink(entry, text)) && text.empty()) {
          error = std::make_error_code(std::errc::no_such_file_or_directory);
        }
        ::close(entry);
        if (error) return unresolvable(target, directory, shown + name, error);
        target.linked = true;
        if (text.front() == '/') {
          ::close(directory);
          directory = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
          shown = "/";
          if (directory < 0) return unresolvable(target, -1, "/", lastError());
        }
        prependNames(names, text);
        continue;
      }
      if (!names.empty()) {
        if (!S_ISDIR(status.st_mode)) {
          ::close(entry);
          return unresolvable(target, directory, shown + name, std::make_error_code(std::errc::not_a_directory));
        }
        // ".." is a directory like any other here: the kernel keeps it
        // inside the file system's tree.
        ::close(directory);
        directory = entry;
        shown += name + "/";
        continue;
      }
      ::close(entry);
      target.kind = kindOf(status);
      target.identity = {static_cast<unsigned>(status.st_mode & 07777),
                         status.st_uid,
                         status.st_gid,
                         status.st_nlink,
                         {status.st_dev, status.st_ino, true}};
      return held(target, directory, shown, name);
    }
    // The path ends in a directory itself: "/", ".", "..", "folder/".
    target.kind = PathKind::Directory;
    return held(target, directory, shown, {});
  }

  void release(SaveTarget& target) override {
    if (target.directoryHandle >= 0) ::close(target.directoryHandle);
    target.directoryHandle = -1;
  }

  std::error_code createUnique(const SaveTarget& target, std::string& name, Handle& handle) override {
    // A new file is made as any other, by the umask or the directory's
    // default ACL; one that replaces a file is private until it has taken
    // that file's identity.
    const mode_t mode = target.kind == PathKind::Missing ? 0666 : 0600;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string candidate = "." + target.name + "-" + uniqueSuffix();
      int fd = ::openat(target.directoryHandle, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        mode);
      if (fd >= 0) {
        name = candidate;
        handle = fd;
        removeOnCrash(target.directoryHandle, name);
        return {};
      }
      if (errno != EEXIST) return lastError();
    }
    return std::make_error_code(std::errc::file_exists);
  }

  IdentityLoss carryIdentity(Handle file, const SaveTarget& from, unsigned mode) override {
    IdentityLoss loss;
    auto lose = [&loss](bool& part, std::error_code reason) {
      part = true;
      if (!loss.reason) loss.reason = reason;
    };
    const FileIdentity& earlier = from.identity;
    struct stat now {};
    if (::fstat(file, &now) == 0 && (now.st_uid != earlier.owner || now.st_gid != earlier.group) &&
        ::fchown(file, earlier.owner, earlier.group) != 0) {
      std::error_code reason = lastError();
      if (now.st_uid != earlier.owner) lose(loss.owner, reason);
      // Without the right to give the file away, a member of the group
      // may still give it the group.
      if (now.st_gid != earlier.group && ::fchown(file, static_cast<uid_t>(-1), earlier.group) != 0)
        lose(loss.group, lastError());
    }

    // The earlier file's attributes, read through a handle of that very
    // file, checked to be the one inspected.
    std::vector<std::string> names;
    int source = ::openat(from.directoryHandle, from.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    std::string path = "/proc/self/fd/" + std::to_string(source);
    if (source < 0 || ::fstat(source, &status) != 0 || status.st_dev != earlier.id.device ||
        status.st_ino != earlier.id.file) {
      lose(loss.attributes, source < 0 ? lastError() : std::make_error_code(std::errc::no_such_file_or_directory));
    } else if (!listAttributes(path, names)) {
      lose(loss.attributes, lastError());
    }
    bool hasAcl = false;
    for (const std::string& name : names) hasAcl = hasAcl || name == accessAcl;
    // An ACL the new file took from the directory's default goes, when the
    // earlier file had none; the mode comes before the ACL, which sets the
    // group bits (its mask) itself.
    if (!hasAcl) ::fremovexattr(file, accessAcl);
    ::fchmod(file, static_cast<mode_t>(mode));
    std::vector<char> value;
    for (const std::string& name : names) {
      // File capabilities, like set-user-ID bits, stay with the old file.
      if (name == "security.capability") continue;
      if (!readAttribute(path, name, value) || ::fsetxattr(file, name.c_str(), value.data(), value.size(), 0) != 0)
        lose(loss.attributes, lastError());
    }
    if (source >= 0) ::close(source);
    return loss;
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

  std::error_code replace(const SaveTarget& target, const std::string& temporaryName) override {
    const int directory = target.directoryHandle;
    if (::renameat(directory, temporaryName.c_str(), directory, target.name.c_str()) != 0) return lastError();
    removeOnCrash(-1, {});
    // Make the new name itself durable, not only the file's bytes.
    int opened = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened >= 0) {
      ::fsync(opened);
      ::close(opened);
    }
    return {};
  }

  std::error_code remove(const SaveTarget& target, const std::string& temporaryName) override {
    removeOnCrash(-1, {});
    return ::unlinkat(target.directoryHandle, temporaryName.c_str(), 0) == 0 ? std::error_code{} : lastError();
  }

 private:
  static SaveTarget& held(SaveTarget& target, int directory, const std::string& shown, const std::string& name) {
    target.directoryHandle = directory;
    target.directory = shown;
    target.name = name;
    return target;
  }

  static SaveTarget& unresolvable(SaveTarget& target, int directory, const std::string& at, std::error_code error) {
    if (directory >= 0) ::close(directory);
    target.kind = PathKind::Unresolvable;
    target.at = at;
    target.error = error;
    return target;
  }
};

}  // namespace

FileSystem& systemFileSystem() {
  static PosixFileSystem instance;
  return instance;
}

}  // namespace visor
