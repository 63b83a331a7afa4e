#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace visor {

// What the three entries accept, as both programs need it: visor's form
// takes the entries by these rules, and visor-inspect names the entries a
// file shows by the same ones.
enum class EntryKind { Calibration = 0, Temperature = 1, Speed = 2 };

// The bytes an entry field writes: ten, so that an accepted text of at
// most nine characters stays NUL-terminated.
inline constexpr int entryTextBytes = 10;

struct EntryRule {
  double lowest;
  double highest;
  bool signAndPoint;  // "-" and "." are characters of the text
};

EntryRule entryRule(EntryKind kind);

// The field's own test of a finished text: its form, then its range.
bool entryIsValid(const char* text, EntryKind kind);

// Whether the field would accept `text` typed key by key: at most nine
// characters, each one the field keeps, then the test on Enter.
bool isAcceptedEntry(std::string_view text, EntryKind kind);

// What the field accepts, for a message: "a number from -40 to 200 ...".
std::string entryRequirement(EntryKind kind);

// Puts `text` into one of UserSettings' buffers, NUL-terminated, cut to fit.
void setEntry(char (&buffer)[16], std::string_view text);

// The calibrating point as the generator takes it from the text: a leading
// "-" negates the double read after it, so "-" and "-0" give negative zero;
// then rounded to 32 bits.
float calibratingPoint(const char* calibrationText);

}  // namespace visor
