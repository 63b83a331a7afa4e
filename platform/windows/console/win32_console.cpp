#include "platform/windows/console/win32_console.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <string>

#include "platform/windows/console/console_control.h"
#include "platform/windows/console/console_translation.h"

namespace visor {

namespace {

// What the console is given back at the end of the run, or by a crash;
// filled before it is armed.
struct CrashRestore {
  std::atomic<bool> armed{false};
  HANDLE output = nullptr;
  HANDLE input = nullptr;
  CONSOLE_CURSOR_INFO cursor{};
  DWORD inputMode = 0;
  bool inputModeChanged = false;
} crashRestore;

// The cursor's visibility and the input mode belong to the console, which
// outlives this process: a hidden cursor would stay hidden in the shell.
void putConsoleBack() {
  if (!crashRestore.armed.exchange(false)) return;
  SetConsoleCursorInfo(crashRestore.output, &crashRestore.cursor);
  if (crashRestore.inputModeChanged) SetConsoleMode(crashRestore.input, crashRestore.inputMode);
}

LONG WINAPI restoreOnCrash(EXCEPTION_POINTERS*) {
  putConsoleBack();
  return EXCEPTION_CONTINUE_SEARCH;
}

// abort() ends the process once this returns.
extern "C" void restoreOnAbort(int) { putConsoleBack(); }

// Rows from the top down to the last one that shows anything.
int rowsInUse(const ScreenBuffer& screen) {
  constexpr std::uint16_t gridLines = attribute::gridTop | attribute::gridLeft | attribute::gridRight;
  for (int row = ScreenBuffer::height - 1; row >= 0; --row)
    for (int column = 0; column < ScreenBuffer::width; ++column)
      if (screen.at(column, row).character != ' ' || (screen.at(column, row).attribute & gridLines) != 0)
        return row + 1;
  return 0;
}

// The form must show whole: the buffer grows, and so does the window
// where the screen has room, before the window's border is locked.
void fitToForm(HANDLE output, ConsoleSize formSize) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output, &info)) return;
  const ConsoleRect window{info.srWindow.Left, info.srWindow.Top, info.srWindow.Right, info.srWindow.Bottom};
  const COORD largest = GetLargestConsoleWindowSize(output);
  const ConsoleFit fit =
      fitConsoleTo(formSize, ConsoleSize{info.dwSize.X, info.dwSize.Y}, window, ConsoleSize{largest.X, largest.Y});
  // The buffer first: a window never reaches past it.
  if (fit.buffer != ConsoleSize{info.dwSize.X, info.dwSize.Y})
    SetConsoleScreenBufferSize(output, COORD{fit.buffer.columns, fit.buffer.rows});
  if (fit.window != window) {
    SMALL_RECT fitted{fit.window.left, fit.window.top, fit.window.right, fit.window.bottom};
    SetConsoleWindowInfo(output, TRUE, &fitted);
  }
}

InputRecord translate(const INPUT_RECORD& record) {
  // The key fields are read for any event; the translation ignores them
  // for events that are not keys.
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  return inputRecordFromWin32(Win32InputFields{record.EventType, key.bKeyDown, key.wVirtualKeyCode});
}

}  // namespace

std::unique_ptr<Win32Console> Win32Console::open(ConsoleSize formSize) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD outputMode = 0;
  if (output == nullptr || output == INVALID_HANDLE_VALUE || !GetConsoleMode(output, &outputMode)) return nullptr;
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD inputMode = 0;
  const bool consoleInput = input != nullptr && input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &inputMode);
  std::unique_ptr<Win32Console> console(new Win32Console(consoleInput ? nullptr : standardInputReader()));
  console->output_ = output;

  // What the end of the run, or a crash, puts back.
  crashRestore.output = output;
  crashRestore.input = input;
  CONSOLE_CURSOR_INFO cursor{};
  crashRestore.cursor = GetConsoleCursorInfo(output, &cursor)
                            ? CONSOLE_CURSOR_INFO{cursor.dwSize, cursor.bVisible != 0 ? TRUE : FALSE}
                            : CONSOLE_CURSOR_INFO{25, TRUE};
  crashRestore.inputMode = inputMode;
  crashRestore.inputModeChanged = false;

  if (consoleInput) {
    console->input_ = input;
    // Processed input sends Ctrl+C and Ctrl+Break to the control handler.
    if ((inputMode & ENABLE_PROCESSED_INPUT) == 0 && SetConsoleMode(input, inputMode | ENABLE_PROCESSED_INPUT))
      crashRestore.inputModeChanged = true;
  }

  fitToForm(output, formSize);

  crashRestore.armed.store(true);
  SetUnhandledExceptionFilter(restoreOnCrash);
  std::signal(SIGABRT, restoreOnAbort);

  console->active_ = true;
  return console;
}

Win32Console::~Win32Console() { restore(); }

void Win32Console::setTitle(std::string_view title) { SetConsoleTitleA(std::string(title).c_str()); }

void Win32Console::setCodePages(unsigned input, unsigned output) {
  SetConsoleCP(input);
  SetConsoleOutputCP(output);
}

void Win32Console::lockWindowStyle(std::uint32_t clearedBits) {
  HWND window = GetConsoleWindow();
  if (window == nullptr) return;
  LONG style = GetWindowLongA(window, GWL_STYLE);
  SetWindowLongA(window, GWL_STYLE, style & ~static_cast<LONG>(clearedBits));
}

void Win32Console::clearDisplay() {
  // The whole buffer, as "cls" clears it, and its top row in view, where
  // the form is drawn.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD written = 0;
  FillConsoleOutputCharacterA(output_, ' ', cells, COORD{0, 0}, &written);
  FillConsoleOutputAttribute(output_, attribute::grey, cells, COORD{0, 0}, &written);
  SMALL_RECT window = info.srWindow;
  window.Bottom = static_cast<SHORT>(window.Bottom - window.Top);
  window.Top = 0;
  SetConsoleWindowInfo(output_, TRUE, &window);
  SetConsoleCursorPosition(output_, COORD{0, 0});
}

void Win32Console::showCursor(bool visible) {
  CONSOLE_CURSOR_INFO cursor{1, visible ? TRUE : FALSE};
  SetConsoleCursorInfo(output_, &cursor);
}

void Win32Console::presentRows(ScreenBuffer& screen) {
  if (!active_ || !screen.dirty) return;
  screen.dirty = false;
  int first = -1;
  int last = -1;
  for (int row = 0; row < ScreenBuffer::height; ++row) {
    if (!screen.dirtyRows[static_cast<std::size_t>(row)]) continue;
    screen.dirtyRows[static_cast<std::size_t>(row)] = false;
    if (first < 0) first = row;
    last = row;
  }
  if (first < 0) return;
  std::array<CHAR_INFO, ScreenBuffer::width * ScreenBuffer::height> cells{};
  std::size_t index = 0;
  for (int row = first; row <= last; ++row) {
    for (int column = 0; column < ScreenBuffer::width; ++column, ++index) {
      Win32CharInfo shown = charInfoForCell(screen.at(column, row));
      cells[index].Char.AsciiChar = shown.asciiChar;
      cells[index].Attributes = shown.attributes;
    }
  }
  COORD size{ScreenBuffer::width, static_cast<SHORT>(last - first + 1)};
  SMALL_RECT region{0, static_cast<SHORT>(first), ScreenBuffer::width - 1, static_cast<SHORT>(last)};
  WriteConsoleOutputA(output_, cells.data(), size, COORD{0, 0}, &region);
}

// One record at a time, as every console hands them over.
void Win32Console::pollKey(KeySource& keys, int timeoutMs) {
  // A console whose input cannot be asked gives no record any more.
  DWORD events = 0;
  if (!GetNumberOfConsoleInputEvents(input_, &events)) {
    keys.endInput();
    return;
  }
  if (events == 0) {
    WaitForSingleObject(input_, static_cast<DWORD>(timeoutMs));
    if (!GetNumberOfConsoleInputEvents(input_, &events) || events == 0) return;
  }
  INPUT_RECORD record{};
  DWORD got = 0;
  if (!ReadConsoleInputA(input_, &record, 1, &got)) {
    keys.endInput();
    return;
  }
  if (got == 1) keys.pushRecord(translate(record));
}

void Win32Console::flushKeys() { FlushConsoleInputBuffer(input_); }

int Win32Console::stopRequest() { return pendingConsoleStop(); }

void Win32Console::restore() {
  if (!active_) return;
  present();
  active_ = false;
  putConsoleBack();
  // What comes after the run, a failure message or the shell's prompt,
  // goes below the form rather than over it.
  SHORT below = static_cast<SHORT>(rowsInUse(screen()));
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info)) below = std::min(below, static_cast<SHORT>(info.dwSize.Y - 1));
  SetConsoleCursorPosition(output_, COORD{0, below});
}

}  // namespace visor
