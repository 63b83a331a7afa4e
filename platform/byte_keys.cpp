/*
 * Turns each byte of standard input into one virtual-key code per poll, folding the "\n" of a
 * "\r\n" into the Enter the "\r" already gave.
 */
#include "platform/byte_keys.h"

#include <poll.h>
#include <unistd.h>

#include "platform/key_codes.h"

namespace visor {

ByteKeys::Poll ByteKeys::poll(std::uint16_t& virtualKeyCode, int timeoutMs) {
  if (ended_) return Poll::Ended;
  pollfd input{0, POLLIN, 0};
  int ready = ::poll(&input, 1, timeoutMs);
  if (ready <= 0) return Poll::Nothing;  // time-out, or a signal to act on
  // An invalid descriptor 0 can never give a byte, so the end is latched like end of file.
  if ((input.revents & POLLNVAL) != 0) {
    ended_ = true;
    return Poll::Ended;
  }
  unsigned char byte = 0;
  ssize_t count = ::read(0, &byte, 1);
  if (count < 0) return Poll::Nothing;
  if (count == 0) {
    ended_ = true;
    return Poll::Ended;
  }
  bool lineFeedAfterReturn = afterCarriageReturn_ && byte == '\n';
  afterCarriageReturn_ = byte == '\r';
  if (lineFeedAfterReturn) return Poll::Nothing;
  virtualKeyCode = virtualKeyFromByte(byte);
  return Poll::Key;
}

}  // namespace visor
