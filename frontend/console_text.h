#pragma once

#include <string_view>

#include "platform/console.h"

namespace visor {

// Every text goes to its own position with its exact character count.
inline void writeAt(Console& console, Coord position, std::string_view text) {
  console.setCursorPosition(position);
  console.write(text.data(), static_cast<std::uint32_t>(text.size()));
}

}  // namespace visor
