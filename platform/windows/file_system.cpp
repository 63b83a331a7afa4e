#include "platform/file_system.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/windows/errors.h"

namespace visor {

namespace {

// Every error goes through generic_category, so that messages read as on
// Linux whether they come from the C runtime or from a Win32 call.
std::error_code lastRuntimeError() { return {errno, std::generic_category()}; }
std::error_code lastWin32Error() { return {errnoFromWin32Error(GetLastError()), std::generic_category()}; }

std::string uniqueSuffix(unsigned attempt) {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  unsigned long long value = static_cast<unsigned long long>(counter.QuadPart) * 2654435761ULL ^
                             (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^ attempt;
  constexpr char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    suffix += digits[value % 36];
    value /= 36;
  }
  return suffix;
}

std::uint64_t hardLinkCount(const std::string& name) {
  HANDLE file = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  BY_HANDLE_FILE_INFORMATION information{};
  std::uint64_t count = GetFileInformationByHandle(file, &information) ? information.nNumberOfLinks : 1;
  CloseHandle(file);
  return count;
}

class WindowsFileSystem final : public FileSystem {
 public:
  // Permissions are the read-only attribute here, and a read-only file is
  // never replaced: a new file's default is the earlier one's.
  std::error_code createUnique(std::string_view prefix, const SaveTarget&, std::string& path, Handle& handle) override {
    // Binary: the file gets exactly the bytes written, "\n" stays "\n".
    constexpr int flags = _O_BINARY | _O_CREAT | _O_EXCL | _O_WRONLY | _O_NOINHERIT;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      std::string name = std::string(prefix) + uniqueSuffix(attempt);
      int fd = _open(name.c_str(), flags, _S_IREAD | _S_IWRITE);
      if (fd >= 0) {
        path = name;
        handle = fd;
        return {};
      }
      if (errno != EEXIST) return lastRuntimeError();
    }
    return std::make_error_code(std::errc::file_exists);
  }

  std::error_code write(Handle handle, const char* data, std::size_t size, std::size_t& written) override {
    auto count = static_cast<unsigned>(size < INT_MAX ? size : INT_MAX);
    int result = _write(handle, data, count);
    if (result < 0) {
      written = 0;
      return lastRuntimeError();
    }
    written = static_cast<std::size_t>(result);
    return {};
  }

  std::error_code sync(Handle handle) override { return _commit(handle) == 0 ? std::error_code{} : lastRuntimeError(); }

  std::error_code close(Handle handle) override { return _close(handle) == 0 ? std::error_code{} : lastRuntimeError(); }

  std::error_code replace(const std::string& from, const std::string& to) override {
    // Write-through: the call returns once the new name is on the disk.
    if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return lastWin32Error();
    return {};
  }

  std::error_code remove(const std::string& path) override {
    return DeleteFileA(path.c_str()) ? std::error_code{} : lastWin32Error();
  }

  // A symbolic link or junction is not followed: it counts as Other, and
  // the rename replaces the link itself.
  SaveTarget inspect(const std::string& name) override {
    SaveTarget target;
    target.path = name;
    DWORD attributes = GetFileAttributesA(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      DWORD error = GetLastError();
      target.kind =
          error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::Missing : PathKind::Other;
    } else if ((attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0) {
      target.kind = PathKind::Other;
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      target.kind = PathKind::Directory;
    } else {
      target.kind = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? PathKind::ReadOnlyFile : PathKind::WritableFile;
      target.names = hardLinkCount(name);
    }
    return target;
  }
};

}  // namespace

FileSystem& systemFileSystem() {
  static WindowsFileSystem instance;
  return instance;
}

}  // namespace visor
