#pragma once

#include <cstdint>

#include "common/entry_rules.h"
#include "platform/console.h"

namespace visor {

inline constexpr int fieldAccepted = 1;
inline constexpr int fieldRestart = -1;
// Input ended, or the tool was interrupted: the form cannot go on.
inline constexpr int fieldAborted = -2;

// Reads one entry key by key into the first ten bytes of `buffer`, echoing
// each character on the position's row. 1 when Enter accepts the text;
// -1 when a key gives up or the text is rejected (after the message and
// its pause); -2 when no more keys can come.
int readNumberField(Console& console, Coord position, char* buffer, EntryKind kind);

// What a key does in an entry of the given kind.
struct KeyEffect {
  enum class Kind { Ignore, Store, GiveUp } kind = Kind::Ignore;
  char character = 0;
};
KeyEffect keyEffect(std::uint16_t virtualKeyCode, EntryKind kind);

}  // namespace visor
