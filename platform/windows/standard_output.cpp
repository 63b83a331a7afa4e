/*
 * Reports on and writes to standard output, descriptor 1, for the Windows build.
 */
#include "platform/standard_output.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>

#include "platform/last_error.h"
#include "platform/windows/file_identity.h"

namespace visor {

bool standardOutputIsTerminal() { return _isatty(1) != 0; }

FileId identifyStandardOutput() { return fileIdOf(GetStdHandle(STD_OUTPUT_HANDLE)); }

std::error_code writeStandardOutput(const unsigned char* data, std::size_t size) {
  // The C runtime would otherwise write "\r\n" for every "\n" byte.
  _setmode(1, _O_BINARY);
  // _write may take less than asked, and the loop writes the rest. A count of 0 makes no progress,
  // so it ends the loop as a full device rather than spinning.
  while (size > 0) {
    const int written = _write(1, data, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
    if (written < 0) return lastError();
    if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return {};
}

}  // namespace visor
