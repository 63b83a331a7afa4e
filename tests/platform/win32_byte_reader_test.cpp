/*
 * Swaps standard input for an anonymous pipe and reads it through standardInputReader. A read with
 * nothing written times out as Nothing. Each read takes exactly one byte and leaves the rest in
 * the pipe. Once the write end is closed, a read reports Ended, even with a zero wait. The earlier
 * standard input handle is put back at the end.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/console/key_source.h"

namespace visor {
namespace {

using Result = ByteReader::Result;

TEST(Win32StandardInput, TakesABytePerRequestAndEndsWithThePipe) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  HANDLE previous = GetStdHandle(STD_INPUT_HANDLE);
  SetStdHandle(STD_INPUT_HANDLE, readEnd);
  std::unique_ptr<ByteReader> reader = standardInputReader();
  unsigned char byte = 0;

  // Nothing written yet: a time-out, and the request stays open.
  EXPECT_EQ(reader->read(byte, 20), Result::Nothing);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writeEnd, "12", 2, &written, nullptr));
  ASSERT_EQ(reader->read(byte, 5000), Result::Byte);
  EXPECT_EQ(byte, '1');
  // No byte is taken before it is asked for.
  DWORD waiting = 0;
  // The total-bytes-available count shows that "2" is still in the pipe after the first read.
  ASSERT_TRUE(PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr));
  EXPECT_EQ(waiting, 1u);
  ASSERT_EQ(reader->read(byte, 5000), Result::Byte);
  EXPECT_EQ(byte, '2');

  CloseHandle(writeEnd);
  EXPECT_EQ(reader->read(byte, 5000), Result::Ended);
  // A wait of 0 still reports Ended rather than Nothing once the pipe is broken.
  EXPECT_EQ(reader->read(byte, 0), Result::Ended);
  SetStdHandle(STD_INPUT_HANDLE, previous);
  CloseHandle(readEnd);
}

}  // namespace
}  // namespace visor
