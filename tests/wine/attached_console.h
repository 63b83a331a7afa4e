#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace visor::wine {

// The console of another process, as this process sees it once attached.
struct AttachedConsole {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  DWORD processId = 0;
};

// Waits, at most limitMs, for a process of that executable name, then
// leaves this process's own console for that process's one. False with a
// message on stderr when none shows up or attaching fails.
bool attachToProcessConsole(const char* executableName, DWORD limitMs, AttachedConsole& console);

// Row `row` of the screen buffer, trailing spaces dropped.
std::string rowText(HANDLE output, int row);

// Every row of the buffer down to the last that shows anything.
void printScreen(HANDLE output, std::FILE* to);

}  // namespace visor::wine
