#include "generator/gcode_line.h"

#include <charconv>
#include <cstring>

namespace visor {

void clearLine(GcodeLine& line) { line.length = 0; }

void appendText(GcodeLine& line, std::string_view text) {
  std::memcpy(line.text + line.length, text.data(), text.size());
  line.length += text.size();
}

// std::to_chars rather than printf: it is exact by definition (printf is
// only as good as the C library) and it never consults the locale.
void appendFixed3(GcodeLine& line, double value) {
  auto result = std::to_chars(line.text + line.length, line.text + GcodeLine::capacity, value,
                              std::chars_format::fixed, 3);
  line.length = static_cast<std::size_t>(result.ptr - line.text);
}

void appendInteger(GcodeLine& line, int value) {
  auto result = std::to_chars(line.text + line.length, line.text + GcodeLine::capacity, value);
  line.length = static_cast<std::size_t>(result.ptr - line.text);
}

}  // namespace visor
