/*
 * Checks translations between Windows console and error values and the program's own types, with
 * no console involved. It covers input records, screen cells as character and attribute pairs, how
 * the console buffer and window are fitted to the form's size, console control events as exit
 * codes, and Win32 errors as errno values whose messages read as on Linux.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "frontend/layout.h"
#include "platform/windows/console/console_translation.h"
#include "platform/windows/errors.h"

namespace visor {
namespace {

// Only event type 0x0001 keeps its keyDown and key code. Any other type comes out with keyDown
// false and code 0, whatever its fields held.
TEST(Win32InputRecord, KeysKeepTheirFieldsOtherEventsCarryNoKey) {
  struct Case {
    Win32InputFields fields;
    InputRecord expected;
  } cases[] = {
      {{0x0001, 1, 0x35}, {0x0001, true, 0x35}},
      {{0x0001, 0, 0x35}, {0x0001, false, 0x35}},
      {{0x0001, -1, 0x0D}, {0x0001, true, 0x0D}},  // any BOOL but 0 is a press
      {{0x0001, 1, 0x03}, {0x0001, true, 0x03}},   // VK_CANCEL is left to the field
      // Mouse, buffer-size, menu and focus events: whatever lies where a
      // key event has its key is no key press.
      {{0x0002, 1, 0x0D}, {0x0002, false, 0}},
      {{0x0004, 0x78, 0x1E}, {0x0004, false, 0}},
      {{0x0008, 1, 0x30}, {0x0008, false, 0}},
      {{0x0010, 1, 0x2E}, {0x0010, false, 0}},
  };
  for (const Case& c : cases) {
    InputRecord record = inputRecordFromWin32(c.fields);
    EXPECT_EQ(record.eventType, c.expected.eventType);
    EXPECT_EQ(record.keyDown, c.expected.keyDown) << c.fields.eventType << " " << c.fields.keyDown;
    EXPECT_EQ(record.virtualKeyCode, c.expected.virtualKeyCode) << c.fields.eventType;
  }
}

// Attribute bits pass through except those in 0x0300 and 0xC000, which are cleared: 0x0307 and
// 0xC007 both become 0x0007. The line bits 0x0400, 0x0800 and 0x1000 are kept.
TEST(Win32Cells, ColourAndGridLinesGoOtherFlagsDoNot) {
  struct Case {
    Cell cell;
    char character;
    std::uint16_t attributes;
  } cases[] = {
      {{'Q', 0x0006}, 'Q', 0x0006},       {{' ', 0x0C07}, ' ', 0x0C07},  // top and left lines: the frame's corner
      {{' ', 0x1407}, ' ', 0x1407},       {{' ', 0x1007}, ' ', 0x1007},
      {{'=', 0x00F7}, '=', 0x00F7},        // every colour bit
      {{'x', 0x0307}, 'x', 0x0007},        // double-byte halves
      {{'x', 0xC007}, 'x', 0x0007},        // reverse video and underscore
      {{'\xE9', 0x0007}, '\xE9', 0x0007},  // code page 28591: the byte is the character
  };
  for (const Case& c : cases) {
    // The character byte passes unchanged, including bytes above 127 such as 0xE9.
    Win32CharInfo shown = charInfoForCell(c.cell);
    EXPECT_EQ(shown.asciiChar, c.character);
    EXPECT_EQ(shown.attributes, c.attributes) << std::hex << c.cell.attribute;
  }
}

// Each side is fitted on its own. The buffer grows to at least the form's size on every side. The
// window grows to the form only where largest is at least as big, reaching right or down within
// the buffer, or else moving its start back. For example, columns 40..119 of a 120-wide buffer
// become 1..119. A side the screen cannot show, or a largest of 0, leaves the window as it was.
TEST(Win32WindowFit, TheWindowGrowsToTheFormWhereTheScreenAllows) {
  const ConsoleSize form = layout::formSize;  // 119 by 22
  struct Case {
    const char* what;
    ConsoleSize buffer;
    ConsoleRect window;
    ConsoleSize largest;
    ConsoleSize fitBuffer;
    ConsoleRect fitWindow;
  } cases[] = {
      {"Wine's 80 by 25", {80, 25}, {0, 0, 79, 24}, {200, 60}, {119, 25}, {0, 0, 118, 24}},
      {"large enough already", {120, 9001}, {0, 0, 119, 29}, {200, 60}, {120, 9001}, {0, 0, 119, 29}},
      {"scrolled down a tall buffer", {80, 300}, {0, 275, 79, 299}, {200, 60}, {119, 300}, {0, 275, 118, 299}},
      {"scrolled sideways", {120, 25}, {40, 0, 119, 24}, {200, 60}, {120, 25}, {1, 0, 119, 24}},
      {"low and narrow", {80, 18}, {0, 0, 79, 17}, {200, 60}, {119, 22}, {0, 0, 118, 21}},
      // A side the screen cannot show in full stays, to be scrolled.
      {"small screen", {80, 25}, {0, 0, 79, 24}, {100, 40}, {119, 25}, {0, 0, 79, 24}},
      {"wide, low screen", {80, 18}, {0, 0, 79, 17}, {150, 20}, {119, 22}, {0, 0, 118, 17}},
      {"exactly the form", {80, 18}, {0, 0, 79, 17}, {119, 22}, {119, 22}, {0, 0, 118, 21}},
      {"largest unknown", {80, 25}, {0, 0, 79, 24}, {0, 0}, {119, 25}, {0, 0, 79, 24}},
  };
  for (const Case& c : cases) {
    ConsoleFit fit = fitConsoleTo(form, c.buffer, c.window, c.largest);
    EXPECT_EQ(fit.buffer, c.fitBuffer) << c.what;
    EXPECT_EQ(fit.window, c.fitWindow) << c.what;
  }
}

// Each exit code is 128 plus the matching signal's number. Ctrl-C as SIGINT (2) gives 130,
// Ctrl-Break as SIGQUIT (3) gives 131, close as SIGHUP (1) gives 129, and logoff and shutdown as
// SIGTERM (15) give 143. Other event numbers give 0.
TEST(Win32ControlEvents, ExitCodesAreThoseOfTheMatchingSignals) {
  struct Case {
    std::uint32_t event;
    int exitCode;
  } cases[] = {
      {control_event::ctrlC, 130},
      {control_event::ctrlBreak, 131},
      {control_event::close, 129},
      {control_event::logoff, 143},
      {control_event::shutdown, 143},
      {3, 0},
      {4, 0},
      {7, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(exitCodeForControlEvent(c.event), c.exitCode) << c.event;
}

TEST(Win32Errors, ReadAsTheSameFailuresDoOnLinux) {
  struct Case {
    std::uint32_t error;
    std::errc expected;
  } cases[] = {
      {win32_error::fileNotFound, std::errc::no_such_file_or_directory},
      {win32_error::pathNotFound, std::errc::no_such_file_or_directory},
      {win32_error::accessDenied, std::errc::permission_denied},
      {win32_error::sharingViolation, std::errc::permission_denied},
      {win32_error::diskFull, std::errc::no_space_on_device},
      {win32_error::handleDiskFull, std::errc::no_space_on_device},
      {win32_error::writeProtect, std::errc::read_only_file_system},
      {win32_error::alreadyExists, std::errc::file_exists},
      {win32_error::notSameDevice, std::errc::cross_device_link},
      {win32_error::filenameTooLong, std::errc::filename_too_long},
      {1117, std::errc::io_error},  // ERROR_IO_DEVICE, and anything else unknown
  };
  for (const Case& c : cases) {
    // The mapped value goes through std::generic_category, so it compares equal to std::errc and
    // its message comes from the same errno text that Linux uses.
    std::error_code code(errnoFromWin32Error(c.error), std::generic_category());
    EXPECT_EQ(code, c.expected) << c.error;
  }
  // The words the user reads, as Linux writes them.
  auto message = [](std::uint32_t error) {
    return std::error_code(errnoFromWin32Error(error), std::generic_category()).message();
  };
  EXPECT_EQ(message(win32_error::accessDenied), "Permission denied");
  EXPECT_EQ(message(win32_error::diskFull), "No space left on device");
  EXPECT_EQ(message(win32_error::pathNotFound), "No such file or directory");
}

}  // namespace
}  // namespace visor
