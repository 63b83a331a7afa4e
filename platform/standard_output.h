#pragma once

#include <cstddef>
#include <system_error>

#include "platform/file_id.h"

namespace visor {

// Standard output as a place for bytes that are not text (a picture).
bool standardOutputIsTerminal();
FileId identifyStandardOutput();
// Writes every byte as it is, with no line end translated; a short or
// interrupted write goes on where it stopped.
std::error_code writeStandardOutput(const unsigned char* data, std::size_t size);

}  // namespace visor
