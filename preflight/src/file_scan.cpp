#include "file_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "line_scan.h"
#include "line_reader.h"

namespace visor::inspect {

namespace {

// Closes the descriptor however the inspection leaves.
struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

FileInspection inspectFile(const std::string& path, MoveSink* sink,
                           const ProgressFunction& progress) {
  FileInspection outcome;
  const OpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    outcome.error = std::strerror(errno);
    return outcome;
  }
  struct stat status {};
  std::uint64_t fileSize = 0;
  if (::fstat(file.fd, &status) == 0 && S_ISREG(status.st_mode)) {
    fileSize = static_cast<std::uint64_t>(status.st_size);
    ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  }

  LineReader reader(file.fd);
  InspectionState state;
  state.sink = sink;
  std::string_view line;
  std::uint64_t reportedBytes = 0;
  while (reader.next(line)) {
    takeLine(state, line, reader.lineTooLong());
    if (progress && reader.bytesRead() != reportedBytes) {
      reportedBytes = reader.bytesRead();
      progress(reportedBytes, fileSize);
    }
  }
  if (reader.readError() != 0) {
    outcome.error = std::strerror(reader.readError());
    return outcome;
  }
  state.result.lastLineUnterminated = reader.lastLineUnterminated();
  state.result.bytes = reader.bytesRead();
  outcome.inspection = finishInspection(state);
  outcome.readable = true;
  return outcome;
}

}  // namespace visor::inspect
