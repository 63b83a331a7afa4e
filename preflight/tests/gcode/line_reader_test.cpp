/*
 * Checks that LineReader yields the same lines whatever its buffer size, cuts and flags a line
 * longer than the buffer, and reports an unterminated last line and the bytes read. It also checks
 * that scanFile gives the system's reason for an unreadable path, reports progress up to the
 * file's size, and stops with exit 1 at a zero or control byte or past a byte or line limit.
 */
#include "preflight/gcode/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input_file.h"
#include "preflight/gcode/file_scan.h"
#include "preflight/tests/scratch_file.h"

namespace visor::preflight {
namespace {

// Everything read from one input; tooLong[i] flags lines[i].
struct ReadLines {
  std::vector<std::string> lines;
  std::vector<bool> tooLong;
  bool unterminated = false;
  std::uint64_t bytes = 0;
};

// openInput returns a false value on success. Each line view is copied into a string, and its
// too-long flag is read before the next call to next.
ReadLines readAll(const std::string& content, std::size_t bufferSize) {
  const ScratchFile file(".g", content);
  InputFile input;
  EXPECT_FALSE(openInput(file.path(), input));
  LineReader reader(input, bufferSize);
  ReadLines read;
  std::string_view line;
  while (reader.next(line)) {
    read.lines.emplace_back(line);
    read.tooLong.push_back(reader.lineTooLong());
  }
  EXPECT_FALSE(reader.readError());
  read.unterminated = reader.lastLineUnterminated();
  read.bytes = reader.bytesRead();
  closeInput(input);
  return read;
}

// The content is 36 bytes with no final newline. A 10-byte buffer holds exactly "G90\nG1 X1\n", an
// 11-byte one also takes the empty line, and the longest lines, at 9 bytes, still fit whole.
TEST(LineReader, GivesTheSameLinesWhereverTheBlocksEnd) {
  const std::string content = "G90\nG1 X1\n\nM106 S255\nG28 X Y Z\nG1 E1";
  const std::vector<std::string> expected{"G90", "G1 X1", "", "M106 S255", "G28 X Y Z", "G1 E1"};
  for (const std::size_t bufferSize : {std::size_t{10}, std::size_t{11}, std::size_t{16}, std::size_t{1} << 20}) {
    SCOPED_TRACE(bufferSize);
    const ReadLines read = readAll(content, bufferSize);
    EXPECT_EQ(read.lines, expected);
    EXPECT_EQ(read.tooLong, std::vector<bool>(expected.size(), false));
    EXPECT_TRUE(read.unterminated);
    EXPECT_EQ(read.bytes, content.size());
  }
}

// With an 8-byte buffer the 15-byte line keeps its first 8 bytes, "M106 S25", and reading resumes
// at "G28" after its newline.
TEST(LineReader, CutsALineLongerThanItsBufferAndGoesOnAfterIt) {
  const ReadLines read = readAll("G1 X1\nM106 S255 ; fan\nG28\n", 8);
  EXPECT_EQ(read.lines, (std::vector<std::string>{"G1 X1", "M106 S25", "G28"}));
  EXPECT_EQ(read.tooLong, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(read.unterminated);
}

// "\n\n" yields two empty lines, not three, because the last newline ends a line rather than
// starting one.
TEST(LineReader, EndsCleanlyOnEmptyAndNewlineOnlyInput) {
  EXPECT_TRUE(readAll("", 16).lines.empty());
  const ReadLines newlines = readAll("\n\n", 16);
  EXPECT_EQ(newlines.lines, (std::vector<std::string>{"", ""}));
  EXPECT_FALSE(newlines.unterminated);
}

TEST(ScanFile, NamesTheSystemsReasonForAFileItCannotRead) {
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"/nonexistent-dir/dagoma0.g", "No such file or directory"},
      {std::string(VISOR_INSPECT_FIXTURES), "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const FileScan outcome = scanFile(c.path);
    EXPECT_FALSE(outcome.readable);
    EXPECT_EQ(outcome.error, c.reason);
  }
}

TEST(ScanFile, ReportsProgressUpToTheWholeFile) {
  std::string content;
  // 200000 lines of 24 bytes make 4800000 bytes, and the test requires more than one progress
  // report for them.
  for (int i = 0; i < 200000; ++i) content += "G1 F230 E0.003 X-71.000\n";
  const ScratchFile file(".g", content);
  std::uint64_t lastDone = 0;
  std::uint64_t lastTotal = 0;
  int calls = 0;
  ScanRequest request;
  request.progress = [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_GT(done, lastDone);
    lastDone = done;
    lastTotal = total;
    ++calls;
  };
  const FileScan outcome = scanFile(file.path(), request);
  ASSERT_TRUE(outcome.readable);
  EXPECT_EQ(outcome.findings.lines, 200000u);
  EXPECT_GT(calls, 1);
  EXPECT_EQ(lastDone, content.size());
  EXPECT_EQ(lastTotal, content.size());
}

TEST(LineReader, TellsEveryBlockWhileSkippingALineWithoutEnd) {
  const ScratchFile file(".g", std::string(100000, 'G'));
  InputFile input;
  ASSERT_FALSE(openInput(file.path(), input));
  int blocks = 0;
  // The callback counts blocks. The file has no newline, so one line is returned and the rest is
  // skipped, yet at least 100000 / 4096 = 24 callbacks must come.
  LineReader reader(input, 4096, UINT64_MAX, [&](std::uint64_t) { ++blocks; });
  std::string_view line;
  int lines = 0;
  while (reader.next(line)) ++lines;
  closeInput(input);
  EXPECT_EQ(lines, 1);
  EXPECT_GE(blocks, 100000 / 4096);
}

TEST(ScanFile, StopsAtInputThatIsNoGCodeFile) {
  struct Case {
    const char* name;
    std::string content;
    std::uint64_t maxBytes, maxLines;
    ReadingStop stop;
    std::uint64_t line;
    unsigned char byte;
  };
  std::string manyLines;
  for (int i = 0; i < 20; ++i) manyLines += "G1 X1\n";
  // The zero-byte string is given an explicit length of 15 so that the '\0' stays in it. "\x7f"
  // ends its literal before "ELF" because E is a hex digit and would extend the escape.
  const Case cases[] = {
      {"empty", "", maxFileBytes, maxFileLines, ReadingStop::none, 0, 0},
      {"a zero byte", std::string("G90\nG1 X1\nG1\0X2\n", 15), maxFileBytes, maxFileLines, ReadingStop::notText, 3, 0},
      {"control bytes",
       "G90\n\x01\x02\x7f"
       "ELF\n",
       maxFileBytes, maxFileLines, ReadingStop::notText, 2, 1},
      {"past the lines", manyLines, maxFileBytes, 5, ReadingStop::tooManyLines, 6, 0},
      {"past the bytes, one endless line", std::string(3u << 20, ' '), 2u << 20, maxFileLines,
       ReadingStop::tooManyBytes, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchFile file(".g", c.content);
    ScanRequest request;
    request.maxBytes = c.maxBytes;
    request.maxLines = c.maxLines;
    const FileScan outcome = scanFile(file.path(), request);
    ASSERT_TRUE(outcome.readable);
    EXPECT_EQ(outcome.findings.stop, c.stop);
    EXPECT_EQ(outcome.findings.stopLine, c.line);
    EXPECT_EQ(outcome.findings.stopByte, c.byte);
    // Every stop gives exit 1, the empty file included.
    EXPECT_EQ(exitStatusOf(outcome.findings), 1);
  }
}

}  // namespace
}  // namespace visor::preflight
