#pragma once

#include <cstddef>

namespace visor {

// Where the generator's lines go: the line channel's client end in a run,
// a recorder or a file in tests and benchmarks. `sendLine` returns once the
// line has been taken.
class LineSink {
 public:
  virtual void sendLine(const char* text, std::size_t length) = 0;

 protected:
  ~LineSink() = default;
};

}  // namespace visor
