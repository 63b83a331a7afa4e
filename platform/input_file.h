#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_id.h"

namespace visor {

// A file, or standard input, read as the bytes it holds: no line end is
// translated on any platform, so "\r\n" reads as two bytes everywhere.
struct InputFile {
  int handle = -1;
  bool standardInput = false;
  std::uint64_t size = 0;  // of a regular file, 64-bit everywhere; 0 when unknown
};

// Opens `path` for reading; "-" stands for standard input. A directory is
// refused with "Is a directory" on every platform.
std::error_code openInput(const std::string& path, InputFile& file);

// Reads up to `capacity` bytes into `buffer`; `got` is 0 at the end.
// Interrupted reads are repeated.
std::error_code readInput(InputFile& file, char* buffer, std::size_t capacity, std::size_t& got);

// Which file `path` names, its links followed as openInput follows them;
// "-" stands for standard input. Unknown for what is no file (a pipe, a
// terminal) and for a name that cannot be opened.
FileId identifyInput(const std::string& path);

// Closes what openInput opened; standard input stays open.
void closeInput(InputFile& file);

// Standard error as a place for a progress line: whether a person sees it
// (a terminal or a console), and an unbuffered write to it.
bool standardErrorIsTerminal();
void writeStandardError(std::string_view text);

}  // namespace visor
