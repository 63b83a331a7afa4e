/*
 * Opens, reads, identifies and closes the input on Linux, where "-" means standard input.
 * openInput resets the InputFile, takes a descriptor, refuses directories, and records the size
 * and a sequential-read hint only for regular files. readInput and closeInput then work on that
 * descriptor, and closeInput leaves standard input open.
 */
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/last_error.h"

namespace visor {

std::error_code openInput(const std::string& path, InputFile& file) {
  file = InputFile{};
  if (path == "-") {
    file.handle = STDIN_FILENO;
    file.standardInput = true;
  } else {
    file.handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.handle < 0) return lastError();
  }
  // If fstat fails, the file stays open with the size InputFile{} gave it, and opening still
  // succeeds.
  struct stat status {};
  if (::fstat(file.handle, &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      closeInput(file);
      return std::make_error_code(std::errc::is_a_directory);
    }
    if (S_ISREG(status.st_mode)) {
      file.size = static_cast<std::uint64_t>(status.st_size);
      ::posix_fadvise(file.handle, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
  }
  return {};
}

std::error_code readInput(InputFile& file, char* buffer, std::size_t capacity, std::size_t& got) {
  for (;;) {
    // An interrupted read is retried, and a result of 0 returns success with got 0, so end of
    // input is not an error.
    const ssize_t result = ::read(file.handle, buffer, capacity);
    if (result >= 0) {
      got = static_cast<std::size_t>(result);
      return {};
    }
    if (errno != EINTR) {
      got = 0;
      return lastError();
    }
  }
}

FileId identifyInput(const std::string& path) {
  struct stat status {};
  const int result = path == "-" ? ::fstat(STDIN_FILENO, &status) : ::stat(path.c_str(), &status);
  // A failed stat, or anything that is not a regular file, gives an empty FileId.
  if (result != 0 || !S_ISREG(status.st_mode)) return {};
  return {status.st_dev, status.st_ino, true};
}

void closeInput(InputFile& file) {
  if (!file.standardInput && file.handle >= 0) ::close(file.handle);
  file.handle = -1;
}

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void writeStandardError(std::string_view text) {
  // Nothing useful can be done when standard error refuses a line.
  const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
  static_cast<void>(written);
}

}  // namespace visor
