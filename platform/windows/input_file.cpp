#include "platform/input_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>

#include "platform/last_error.h"
#include "platform/windows/file_identity.h"

namespace visor {

std::error_code openInput(const std::string& path, InputFile& file) {
  file = InputFile{};
  if (path == "-") {
    file.handle = 0;
    file.standardInput = true;
    // Bytes as they come: the C runtime would otherwise turn "\r\n" into
    // "\n" and stop at a Ctrl+Z.
    _setmode(file.handle, _O_BINARY);
  } else {
    file.handle = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT | _O_SEQUENTIAL);
    if (file.handle < 0) {
      // Windows refuses to open a directory as a file, with "Permission denied".
      struct _stat64 status {};
      if (errno == EACCES && _stat64(path.c_str(), &status) == 0 && (status.st_mode & _S_IFDIR) != 0) {
        return std::make_error_code(std::errc::is_a_directory);
      }
      return lastError();
    }
  }
  // 64-bit sizes: a file past 4 GiB reads as any other.
  struct _stat64 status {};
  if (_fstat64(file.handle, &status) == 0 && (status.st_mode & _S_IFREG) != 0) {
    file.size = static_cast<std::uint64_t>(status.st_size);
  }
  return {};
}

std::error_code readInput(InputFile& file, char* buffer, std::size_t capacity, std::size_t& got) {
  const auto count = static_cast<unsigned>(capacity < INT_MAX ? capacity : INT_MAX);
  const int result = _read(file.handle, buffer, count);
  if (result < 0) {
    got = 0;
    return lastError();
  }
  got = static_cast<std::size_t>(result);
  return {};
}

FileId identifyInput(const std::string& path) {
  if (path == "-") return fileIdOf(GetStdHandle(STD_INPUT_HANDLE));
  // Reparse points followed, as _open follows them.
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  FileId id = fileIdOf(file);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return id;
}

void closeInput(InputFile& file) {
  if (!file.standardInput && file.handle >= 0) _close(file.handle);
  file.handle = -1;
}

bool standardErrorIsTerminal() { return _isatty(2) != 0; }

void writeStandardError(std::string_view text) {
  const int written = _write(2, text.data(), static_cast<unsigned>(text.size()));
  static_cast<void>(written);
}

}  // namespace visor
