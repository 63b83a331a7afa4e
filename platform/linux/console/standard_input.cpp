#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console/key_source.h"

namespace visor {

namespace {

class PosixStandardInput final : public ByteReader {
 public:
  Result read(unsigned char& byte, int timeoutMs) override {
    pollfd input{0, POLLIN, 0};
    int ready = ::poll(&input, 1, timeoutMs);
    if (ready <= 0) return Result::Nothing;  // time-out, or a signal to act on
    if ((input.revents & POLLNVAL) != 0) return Result::Ended;
    ssize_t count = ::read(0, &byte, 1);
    if (count > 0) return Result::Byte;
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return Result::Nothing;
    // Any other error repeats forever (a directory, a terminal that hung up):
    // no byte can come from there.
    return Result::Ended;
  }
};

}  // namespace

std::unique_ptr<ByteReader> standardInputReader() { return std::make_unique<PosixStandardInput>(); }

}  // namespace visor
