#pragma once

#include <cstddef>

namespace visor {

// Where the generator's lines go: the line channel's client end in a run,
// the checker's comparison, a recorder or a file in tests and benchmarks.
// `sendLine` returns once the line has been taken: true to go on, false
// when the sink wants no more lines (the channel broke, the comparison is
// over), and the generator then stops where it is.
class LineSink {
 public:
  virtual bool sendLine(const char* text, std::size_t length) = 0;

 protected:
  ~LineSink() = default;
};

}  // namespace visor
