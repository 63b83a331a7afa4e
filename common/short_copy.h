#pragma once

#include <cstddef>
#include <cstring>

namespace visor {

inline constexpr std::size_t shortCopyLimit = 64;

// Copies `count` bytes, at most shortCopyLimit, with a few moves of fixed
// width that may overlap. Lines are this short, and on the path
// between a line's arrival and its acknowledgement a memcpy call, or the string
// instruction a compiler may put in its place, cost more than the exchange
// between the two cores around it.
inline void copyShort(char* to, const char* from, std::size_t count) {
  auto move = [&]<std::size_t Width>(std::size_t at) {
    char chunk[Width];
    std::memcpy(chunk, from + at, Width);
    std::memcpy(to + at, chunk, Width);
  };
  if (count >= 16) {
    move.template operator()<16>(0);
    move.template operator()<16>(count - 16);
    if (count > 32) {
      move.template operator()<16>(16);
      move.template operator()<16>(count - 32);
    }
  } else if (count >= 8) {
    move.template operator()<8>(0);
    move.template operator()<8>(count - 8);
  } else if (count >= 4) {
    move.template operator()<4>(0);
    move.template operator()<4>(count - 4);
  } else if (count > 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

}  // namespace visor
