#pragma once

#include <cstdint>
#include <string_view>

namespace visor {

// A cell position, (column, row) from the top-left cell of the screen buffer.
struct Coord {
  std::int16_t column = 0;
  std::int16_t row = 0;
  friend bool operator==(Coord, Coord) = default;
};

// A size in cells.
struct ConsoleSize {
  std::int16_t columns = 0;
  std::int16_t rows = 0;
  friend bool operator==(ConsoleSize, ConsoleSize) = default;
};

// Cell attributes as the Windows console defines them: colour bits and the
// grid-line flags that draw a line along one side of a cell.
namespace attribute {
inline constexpr std::uint16_t darkYellow = 0x0006;
inline constexpr std::uint16_t grey = 0x0007;
inline constexpr std::uint16_t colourMask = 0x00FF;
inline constexpr std::uint16_t gridTop = 0x0400;
inline constexpr std::uint16_t gridLeft = 0x0800;
inline constexpr std::uint16_t gridRight = 0x1000;
}  // namespace attribute

inline constexpr std::uint16_t keyEventType = 0x0001;

// One console input record, reduced to what the entry field looks at.
struct InputRecord {
  std::uint16_t eventType = 0;
  bool keyDown = false;
  std::uint16_t virtualKeyCode = 0;
};

// How a console that cannot draw a screen should treat a line of the form.
enum class LineUse {
  Transient,  // a prompt or a message shown for a moment
  Kept,       // stays in the user's terminal after the run
};

// The console calls the front end makes. They mirror, on purpose, the
// Windows console calls the form was made with: one call here is one call
// there, and positions, cell attributes, virtual-key codes and input
// records keep their Windows values, so that the Windows console is a thin
// translation and every other console shows what a Windows console would.
//
// The consoles: Win32Console (windows/), the Windows console itself;
// TerminalConsole (linux/), a terminal through curses; PlainConsole
// (console/), for output that is not a screen; and for tests MemoryConsole
// (tests/support/).
// Where a call does nothing:
//   setTitle          a terminal without a status line; plain lines
//   setCodePages      a terminal, whose encoding is the user's; plain lines
//   lockWindowStyle   a terminal; plain lines
//   the screen calls  (clearScreen to write) plain lines
//   sleep             plain lines, where nobody watches a pause
//   showLine          the Windows console, whose screen stays after the
//                     run; a terminal prints its kept lines once restored
//   showProgress      a console with a screen, where the bar shows it
//   restore           plain lines, but for ending a progress line
class Console {
 public:
  virtual ~Console() = default;
  virtual void setTitle(std::string_view title) = 0;
  virtual void setCodePages(unsigned input, unsigned output) = 0;
  // Clears window style bits so the window can be neither resized nor
  // maximised.
  virtual void lockWindowStyle(std::uint32_t clearedBits) = 0;
  // False when there is no console output to be had at all.
  virtual bool outputAvailable() = 0;
  virtual void clearScreen() = 0;
  virtual void setCursorVisible(bool visible) = 0;
  virtual void setTextAttribute(std::uint16_t attribute) = 0;
  virtual void setCursorPosition(Coord position) = 0;
  // Writes exactly `count` characters at the cursor, in the current attribute.
  virtual void write(const char* text, std::uint32_t count) = 0;
  // May wait briefly when nothing is pending, so that polling does not spin.
  virtual bool pendingInputCount(std::uint32_t& count) = 0;
  // Waits until at least one record is available; false when none can come.
  // Every console but the one in memory hands over one record per read.
  virtual bool readInput(InputRecord* records, std::uint32_t capacity, std::uint32_t& read) = 0;
  virtual void flushInput() = 0;
  virtual void waitForKey() = 0;
  virtual void sleep(std::uint32_t milliseconds) = 0;

  // True once the input has ended for good (end of a piped file).
  virtual bool inputEnded() = 0;
  // 0, or the exit code that an interruption (a signal, Ctrl+C) asks for.
  virtual int stopRequest() = 0;
  // A line of the form that a console without a screen prints as a line.
  virtual void showLine(std::string_view text, LineUse use) = 0;
  // The percentage the bar has reached, for a console without a screen.
  virtual void showProgress(int percent) = 0;
  // Gives the terminal back as it was found; later calls do nothing.
  virtual void restore() = 0;
};

}  // namespace visor
