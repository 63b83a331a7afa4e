#pragma once

#include <string_view>

#include "frontend/entry_kind.h"

namespace visor::preflight {

// A text the entry field could have accepted: at most nine characters,
// digits (and for the calibrating point "-" and "."), passing the field's
// own test of form and range.
bool isAcceptedEntry(std::string_view text, EntryKind kind);

// Puts `text` into one of UserSettings' buffers, NUL-terminated, cut to fit.
void setEntry(char (&buffer)[16], std::string_view text);

}  // namespace visor::preflight
