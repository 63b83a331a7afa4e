#include "platform/file_system.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/last_error.h"
#include "platform/windows/errors.h"
#include "platform/windows/file_identity.h"

namespace visor {

namespace {

// A Win32 error goes through generic_category too, so that messages read
// the same whether they come from the C runtime or from a Win32 call.
std::error_code win32Error(DWORD error) { return {errnoFromWin32Error(error), std::generic_category()}; }
std::error_code lastWin32Error() { return win32Error(GetLastError()); }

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

// Reserved names (NUL, CON, COM1, ...) stand for devices wherever they
// appear; the system's own expansion of the path tells them, without
// opening one (a serial port or a pipe may answer an open).
bool namesDevice(const std::string& path) {
  char full[MAX_PATH + 1] = {};
  DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return length > 4 && length < sizeof full && std::string(full, 4) == "\\\\.\\";
}

class WindowsFileSystem final : public FileSystem {
 public:
  // A symbolic link or other reparse point is not followed: the rename
  // replaces the link itself.
  SaveTarget inspect(const std::string& path) override {
    SaveTarget target;
    std::size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos && path.size() >= 2 && path[1] == ':') separator = 1;
    target.directory = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    target.name = path.substr(target.directory.size());
    if (namesDevice(path)) {
      target.kind = PathKind::Device;
      return target;
    }
    // No access asked: only what the file is, even of a file that another
    // program holds open.
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return target;
      target.kind = PathKind::Unresolvable;
      target.at = path;
      target.error = win32Error(error);
      return target;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const DWORD type = GetFileType(file);
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    if (type == FILE_TYPE_PIPE) {
      target.kind = PathKind::Fifo;
    } else if (type != FILE_TYPE_DISK || !known) {
      target.kind = PathKind::Device;
    } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      target.kind = PathKind::Directory;  // a junction too: no file can take its place
    } else {
      target.kind = (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? PathKind::ReadOnlyFile
                                                                                  : PathKind::WritableFile;
      target.identity.names = information.nNumberOfLinks;
      target.identity.id = fileIdOf(information);
    }
    return target;
  }

  void release(SaveTarget&) override {}

  std::error_code createUnique(const SaveTarget& target, std::string& name, Handle& handle) override {
    // Binary: the file gets exactly the bytes written, "\n" stays "\n".
    constexpr int flags = _O_BINARY | _O_CREAT | _O_EXCL | _O_WRONLY | _O_NOINHERIT;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      std::string candidate = "." + target.name + "-" + uniqueSuffix(attempt);
      int fd = _open((target.directory + candidate).c_str(), flags, _S_IREAD | _S_IWRITE);
      if (fd >= 0) {
        name = candidate;
        handle = fd;
        return {};
      }
      if (errno != EEXIST) return lastError();
    }
    return std::make_error_code(std::errc::file_exists);
  }

  // Permissions are the read-only attribute here, and a read-only file is
  // never replaced: a new file's default is the earlier one's.
  IdentityLoss carryIdentity(Handle, const SaveTarget&, unsigned) override { return {}; }

  std::error_code write(Handle handle, const char* data, std::size_t size, std::size_t& written) override {
    auto count = static_cast<unsigned>(size < INT_MAX ? size : INT_MAX);
    int result = _write(handle, data, count);
    if (result < 0) {
      written = 0;
      return lastError();
    }
    written = static_cast<std::size_t>(result);
    return {};
  }

  std::error_code sync(Handle handle) override { return _commit(handle) == 0 ? std::error_code{} : lastError(); }

  std::error_code close(Handle handle) override { return _close(handle) == 0 ? std::error_code{} : lastError(); }

  std::error_code replace(const SaveTarget& target, const std::string& temporaryName) override {
    // Write-through: the call returns once the new name is on the disk.
    if (!MoveFileExA((target.directory + temporaryName).c_str(), (target.directory + target.name).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return lastWin32Error();
    return {};
  }

  std::error_code remove(const SaveTarget& target, const std::string& temporaryName) override {
    return DeleteFileA((target.directory + temporaryName).c_str()) ? std::error_code{} : lastWin32Error();
  }
};

}  // namespace

FileSystem& systemFileSystem() {
  static WindowsFileSystem instance;
  return instance;
}

}  // namespace visor
