#include "attached_console.h"

#include <tlhelp32.h>

#include <vector>

namespace visor::wine {

namespace {

DWORD findProcess(const char* executableName) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32First(snapshot, &entry); more && found == 0; more = Process32Next(snapshot, &entry))
    if (lstrcmpiA(entry.szExeFile, executableName) == 0) found = entry.th32ProcessID;
  CloseHandle(snapshot);
  return found;
}

HANDLE openConsoleFile(const char* name) {
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

}  // namespace

bool attachToProcessConsole(const char* executableName, DWORD limitMs, AttachedConsole& console) {
  const ULONGLONG end = GetTickCount64() + limitMs;
  DWORD processId = 0;
  // The process may be starting still, or may have no console yet.
  for (;;) {
    processId = findProcess(executableName);
    if (processId != 0) {
      FreeConsole();
      if (AttachConsole(processId)) break;
    }
    if (GetTickCount64() >= end) {
      std::fprintf(stderr, "no console of a process %s to attach to within %lu ms\n", executableName, limitMs);
      return false;
    }
    Sleep(50);
  }
  console.processId = processId;
  // The standard handles may be pipes: the console's own files are sure.
  console.input = openConsoleFile("CONIN$");
  console.output = openConsoleFile("CONOUT$");
  if (console.input == INVALID_HANDLE_VALUE || console.output == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open the console of %s (error %lu)\n", executableName, GetLastError());
    return false;
  }
  return true;
}

std::string rowText(HANDLE output, int row) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output, &info) || row >= info.dwSize.Y) return {};
  std::vector<char> cells(static_cast<std::size_t>(info.dwSize.X));
  DWORD read = 0;
  ReadConsoleOutputCharacterA(output, cells.data(), static_cast<DWORD>(cells.size()), COORD{0, static_cast<SHORT>(row)},
                              &read);
  std::string text(cells.data(), read);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void printScreen(HANDLE output, std::FILE* to) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output, &info)) return;
  int last = info.dwSize.Y - 1;
  while (last >= 0 && rowText(output, last).empty()) --last;
  std::fprintf(to, "--- console screen ---\n");
  for (int row = 0; row <= last; ++row) std::fprintf(to, "%2d|%s\n", row, rowText(output, row).c_str());
  std::fprintf(to, "---\n");
}

}  // namespace visor::wine
