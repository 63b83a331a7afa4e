/*
 * Tells whether standard output is a terminal or a regular file, which it identifies by device and
 * inode, and writes bytes to it in full.
 */
#include "platform/standard_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/last_error.h"

namespace visor {

bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

FileId identifyStandardOutput() {
  struct stat status {};
  if (::fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return {};
  return {status.st_dev, status.st_ino, true};
}

std::error_code writeStandardOutput(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return lastError();
    // A write that moves no bytes would loop forever, so it is reported as a full device; partial
    // writes carry on from where they stopped.
    if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return {};
}

}  // namespace visor
