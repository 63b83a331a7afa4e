// Reads back what a program left in its console: title, code pages,
// cursor, window style, input mode, sizes, and the cell attributes of the
// rows the form's frame takes.
//
// Usage:
//   console_state PROGRAM.exe
//       attaches to the console of the running PROGRAM and prints its state
//   console_state --host FILE COLUMNS ROWS COMMAND-LINE
//       in its own console: narrows the window to COLUMNS by ROWS and turns
//       processed input off (the program has to turn it on for Ctrl+C and
//       give it back), runs COMMAND-LINE there, and writes the state before
//       and after the run to FILE; exits with the command's exit code
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "attached_console.h"

namespace visor::wine {
namespace {

constexpr LONG lockedStyleBits = WS_MAXIMIZEBOX | WS_THICKFRAME;
constexpr int frameTop = 9;
constexpr int frameRows = 13;
constexpr int frameColumns = 120;  // the frame's 118 and one on each side

// One row of attributes, runs of equal values written as VALUE*COUNT.
void printAttributes(HANDLE output, int row, std::FILE* to) {
  std::vector<WORD> cells(frameColumns);
  DWORD read = 0;
  ReadConsoleOutputAttribute(output, cells.data(), frameColumns, COORD{0, static_cast<SHORT>(row)}, &read);
  std::fprintf(to, "attributes %d:", row);
  for (DWORD at = 0; at < read;) {
    DWORD run = 1;
    while (at + run < read && cells[at + run] == cells[at]) ++run;
    std::fprintf(to, run > 1 ? " %04x*%lu" : " %04x", cells[at], run);
    at += run;
  }
  std::fprintf(to, "\n");
}

void printState(HANDLE input, HANDLE output, std::FILE* to) {
  char title[256] = {};
  GetConsoleTitleA(title, sizeof title);
  std::fprintf(to, "title %s\n", title);
  std::fprintf(to, "code-pages %u %u\n", GetConsoleCP(), GetConsoleOutputCP());
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleCursorInfo(output, &cursor);
  std::fprintf(to, "cursor %lu %s\n", cursor.dwSize, cursor.bVisible ? "shown" : "hidden");
  if (HWND window = GetConsoleWindow())
    std::fprintf(to, "resize-and-maximise-bits %#lx\n", GetWindowLongA(window, GWL_STYLE) & lockedStyleBits);
  else
    std::fprintf(to, "resize-and-maximise-bits no-window\n");
  DWORD mode = 0;
  GetConsoleMode(input, &mode);
  std::fprintf(to, "input-mode %#lx\n", mode);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output, &info);
  const SMALL_RECT& window = info.srWindow;
  std::fprintf(to, "buffer %d %d\n", info.dwSize.X, info.dwSize.Y);
  std::fprintf(to, "window %d %d at %d %d\n", window.Right - window.Left + 1, window.Bottom - window.Top + 1,
               window.Left, window.Top);
  COORD largest = GetLargestConsoleWindowSize(output);
  std::fprintf(to, "largest-window %d %d\n", largest.X, largest.Y);
  for (int row = frameTop; row < frameTop + frameRows; ++row) printAttributes(output, row, to);
}

int host(const char* stateFile, SHORT columns, SHORT rows, char* commandLine) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  std::FILE* to = std::fopen(stateFile, "wb");  // "\n" alone, as the script reads it
  if (to == nullptr) return 2;
  SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  if (!SetConsoleWindowInfo(output, TRUE, &window)) std::fprintf(to, "narrowing failed %lu\n", GetLastError());
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode) || !SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT)))
    std::fprintf(to, "input mode unchanged %lu\n", GetLastError());
  std::fprintf(to, "[before]\n");
  printState(input, output, to);
  std::fflush(to);
  // Ctrl+C is meant for the program; a handler, unlike ignoring the event,
  // is not inherited.
  SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(to, "cannot start %s: error %lu\n", commandLine, GetLastError());
    std::fclose(to);
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  std::fprintf(to, "[after]\n");
  printState(input, output, to);
  std::fclose(to);
  return static_cast<int>(exitCode);
}

}  // namespace
}  // namespace visor::wine

int main(int argc, char** argv) {
  using namespace visor::wine;
  if (argc == 6 && std::string(argv[1]) == "--host")
    return host(argv[2], static_cast<SHORT>(std::atoi(argv[3])), static_cast<SHORT>(std::atoi(argv[4])), argv[5]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: console_state PROGRAM.exe | --host FILE COLUMNS ROWS COMMAND-LINE\n");
    return 2;
  }
  AttachedConsole console;
  if (!attachToProcessConsole(argv[1], 60000, console)) return 1;
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in "\n" alone, as the script reads them
  printState(console.input, console.output, stdout);
  return 0;
}
