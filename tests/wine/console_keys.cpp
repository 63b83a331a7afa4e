// Types into the console of a running program as a keyboard would, with
// exact key records, and waits for the screen before each step.
//
// Usage: console_keys PROGRAM.exe STEP...
//   limit=SECONDS   bound of the waits that follow (60 at first)
//   row=N:TEXT      wait until row N, trailing spaces dropped, reads TEXT
//   has=N:TEXT      wait until row N holds TEXT
//   ready           wait until the program has emptied or read its input
//                   queue: keys typed before a prompt's queue is emptied
//                   would be lost
//   type=TEXT       digits, "-", "." and "," of the main row, press and release
//   keys=K,K,...    virtual-key codes (0x0D), each a press and a release
//   press=K         a press alone
//   release=K       a release alone
//   ctrl-c          Ctrl+C as the keyboard gives it
//   sleep=MS
// The records of one step go in one write, so the program finds them all
// queued at once, as with keys typed faster than it reads. Exit 0 when all
// steps were done; 1, with the screen on stderr, when a wait ran out.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "attached_console.h"

namespace visor::wine {
namespace {

// The character a key gives on a US keyboard without modifiers; the
// program under test looks at the virtual-key code only.
char characterOf(WORD code) {
  if (code >= '0' && code <= '9') return static_cast<char>(code);
  if (code >= 0x60 && code <= 0x69) return static_cast<char>('0' + (code - 0x60));
  if (code >= 'A' && code <= 'Z') return static_cast<char>(code - 'A' + 'a');
  switch (code) {
    case VK_RETURN: return '\r';
    case VK_SPACE: return ' ';
    case VK_BACK: return '\b';
    case VK_SUBTRACT:
    case VK_OEM_MINUS: return '-';
    case VK_DECIMAL:
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_COMMA: return ',';
    default: return 0;
  }
}

INPUT_RECORD keyRecord(WORD code, bool down, DWORD controlKeys = 0, char character = 0) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  key.bKeyDown = down ? TRUE : FALSE;
  key.wRepeatCount = 1;
  key.wVirtualKeyCode = code;
  key.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyA(code, MAPVK_VK_TO_VSC));
  key.uChar.AsciiChar = character != 0 ? character : characterOf(code);
  key.dwControlKeyState = controlKeys;
  return record;
}

WORD keyForCharacter(char c) {
  switch (c) {
    case '-': return VK_OEM_MINUS;
    case '.': return VK_OEM_PERIOD;
    case ',': return VK_OEM_COMMA;
    default: return static_cast<WORD>(c);
  }
}

void pressAndRelease(std::vector<INPUT_RECORD>& records, WORD code) {
  records.push_back(keyRecord(code, true));
  records.push_back(keyRecord(code, false));
}

WORD parseCode(std::string_view text) { return static_cast<WORD>(std::strtoul(std::string(text).c_str(), nullptr, 0)); }

bool write(const AttachedConsole& console, const std::vector<INPUT_RECORD>& records) {
  DWORD written = 0;
  if (WriteConsoleInputA(console.input, records.data(), static_cast<DWORD>(records.size()), &written) &&
      written == records.size())
    return true;
  std::fprintf(stderr, "console_keys: writing %zu records failed (error %lu)\n", records.size(), GetLastError());
  return false;
}

// Polls the row until `matches` holds or the limit has passed.
template <typename Matches>
bool waitForRow(const AttachedConsole& console, int row, std::string_view wanted, DWORD limitMs, Matches matches) {
  const ULONGLONG end = GetTickCount64() + limitMs;
  for (;;) {
    if (matches(rowText(console.output, row), wanted)) return true;
    if (GetTickCount64() >= end) break;
    Sleep(20);
  }
  std::fprintf(stderr, "console_keys: after %lu s row %d still not \"%.*s\"\n", limitMs / 1000, row,
               static_cast<int>(wanted.size()), wanted.data());
  printScreen(console.output, stderr);
  return false;
}

// A focus record changes nothing in the program; once it has left the
// queue, the queue was emptied or is being read.
bool waitUntilReady(const AttachedConsole& console, DWORD limitMs) {
  INPUT_RECORD focus{};
  focus.EventType = FOCUS_EVENT;
  focus.Event.FocusEvent.bSetFocus = TRUE;
  if (!write(console, {focus})) return false;
  const ULONGLONG end = GetTickCount64() + limitMs;
  for (;;) {
    DWORD pending = 0;
    if (!GetNumberOfConsoleInputEvents(console.input, &pending)) break;
    if (pending == 0) return true;
    if (GetTickCount64() >= end) break;
    Sleep(10);
  }
  std::fprintf(stderr, "console_keys: after %lu s the program still has not taken its input\n", limitMs / 1000);
  printScreen(console.output, stderr);
  return false;
}

bool runStep(const AttachedConsole& console, std::string_view step, DWORD& limitMs) {
  const std::size_t equals = step.find('=');
  const std::string_view name = step.substr(0, equals);
  const std::string_view value = equals == std::string_view::npos ? std::string_view() : step.substr(equals + 1);
  std::vector<INPUT_RECORD> records;
  if (name == "limit") {
    limitMs = static_cast<DWORD>(std::strtoul(std::string(value).c_str(), nullptr, 10) * 1000);
    return true;
  }
  if (name == "row" || name == "has") {
    const std::size_t colon = value.find(':');
    const int row = std::atoi(std::string(value.substr(0, colon)).c_str());
    const std::string_view wanted = value.substr(colon + 1);
    if (name == "row")
      return waitForRow(console, row, wanted, limitMs,
                        [](const std::string& text, std::string_view w) { return text == w; });
    return waitForRow(console, row, wanted, limitMs,
                      [](const std::string& text, std::string_view w) { return text.find(w) != std::string::npos; });
  }
  if (name == "ready") return waitUntilReady(console, limitMs);
  if (name == "sleep") {
    Sleep(static_cast<DWORD>(std::strtoul(std::string(value).c_str(), nullptr, 10)));
    return true;
  }
  if (name == "type") {
    for (char c : value) pressAndRelease(records, keyForCharacter(c));
  } else if (name == "keys") {
    for (std::size_t start = 0; start <= value.size();) {
      std::size_t comma = value.find(',', start);
      if (comma == std::string_view::npos) comma = value.size();
      pressAndRelease(records, parseCode(value.substr(start, comma - start)));
      start = comma + 1;
    }
  } else if (name == "press" || name == "release") {
    records.push_back(keyRecord(parseCode(value), name == "press"));
  } else if (name == "ctrl-c") {
    // The console turns this record into the Ctrl+C event, as it does the
    // key itself, when the program reads processed input.
    records.push_back(keyRecord('C', true, LEFT_CTRL_PRESSED, '\x03'));
    records.push_back(keyRecord('C', false, LEFT_CTRL_PRESSED, '\x03'));
  } else {
    std::fprintf(stderr, "console_keys: unknown step %.*s\n", static_cast<int>(step.size()), step.data());
    return false;
  }
  return write(console, records);
}

}  // namespace
}  // namespace visor::wine

int main(int argc, char** argv) {
  using namespace visor::wine;
  if (argc < 2) {
    std::fprintf(stderr, "usage: console_keys PROGRAM.exe STEP...\n");
    return 2;
  }
  DWORD limitMs = 60000;
  AttachedConsole console;
  if (!attachToProcessConsole(argv[1], limitMs, console)) return 1;
  // Ctrl+C reaches every process on the console, this one too.
  SetConsoleCtrlHandler(nullptr, TRUE);
  for (int i = 2; i < argc; ++i) {
    if (!runStep(console, argv[i], limitMs)) {
      std::fprintf(stderr, "console_keys: step %d (%s) failed\n", i - 1, argv[i]);
      return 1;
    }
  }
  return 0;
}
