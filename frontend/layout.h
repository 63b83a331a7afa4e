#pragma once

#include <string_view>

#include "platform/console.h"

// Where everything sits on the screen, and the texts the user reads.
namespace visor::layout {

inline constexpr std::string_view title = "Quillbrookworx | Magis";
inline constexpr unsigned codePage = 28591;  // ISO 8859-1: one byte, one character
// WS_MAXIMIZEBOX | WS_THICKFRAME: the window can be neither maximised nor resized.
inline constexpr std::uint32_t lockedWindowStyle = 0x50000;

inline constexpr Coord bannerAt{35, 4};
inline constexpr std::string_view banner = "Quillbrookworx - 3d magis dagoma printing";

inline constexpr Coord frameAt{2, 9};
// The frame's own columns and its height; the column of frameAt is not used.
inline constexpr std::int16_t frameLeftColumn = 1;
inline constexpr std::int16_t frameRightColumn = 118;
inline constexpr std::int16_t frameRows = 13;
// What the window must show for the whole form to be seen: the frame
// reaches farthest right and down.
inline constexpr ConsoleSize formSize{frameRightColumn + 1, frameAt.row + frameRows};

inline constexpr Coord objectLabelAt{4, 11};
inline constexpr std::string_view objectLabel = "3d object:        visor";
inline constexpr Coord versionLabelAt{4, 12};
inline constexpr std::string_view versionLabel = "Version:          1.0.8 - 10/03/2022";
inline constexpr Coord writingLabelAt{4, 13};
inline constexpr std::string_view writingLabel = "Writing gcode:    ";
inline constexpr Coord progressLabelAt{4, 14};
inline constexpr std::string_view progressLabel = "Progress:         |";

inline constexpr Coord echoAt{22, 13};
inline constexpr std::int16_t progressRow = 14;
inline constexpr std::int16_t firstBarColumn = 23;
inline constexpr Coord percentAt{106, 14};

inline constexpr Coord rejectionAt{4, 14};
inline constexpr std::string_view rejection = "Error:            typed number is invalid";

inline constexpr Coord closingAt{4, 15};
inline constexpr std::string_view closing = "Created file:     dagoma0.g (in current directory)";
// Only as a plain line: a form on screen makes the wait plain enough.
inline constexpr std::string_view keyPrompt = "Press any key to end.";

inline constexpr Coord calibrationPromptAt{4, 16};
inline constexpr std::string_view calibrationPrompt = "Enter calibrating point (number between -40.000 and 200.000):";
inline constexpr Coord temperaturePromptAt{4, 17};
inline constexpr std::string_view temperaturePrompt =
    "Enter heating temperature (depends on filament number between 170 and 270):";
inline constexpr Coord speedPromptAt{4, 18};
inline constexpr std::string_view speedPrompt = "Enter speed value (230 strongly encouraged 600 maximum):";

inline constexpr std::string_view outputFileName = "dagoma0.g";
// After a run that ends before the file is complete.
inline constexpr std::string_view notWritten = "dagoma0.g was not written and an earlier dagoma0.g is unchanged.";

}  // namespace visor::layout

namespace visor {

// Every text goes to its own position with its exact character count.
inline void writeAt(Console& console, Coord position, std::string_view text) {
  console.setCursorPosition(position);
  console.write(text.data(), static_cast<std::uint32_t>(text.size()));
}

}  // namespace visor
