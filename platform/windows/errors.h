#pragma once

#include <cstdint>

namespace visor {

// Win32 error codes the file operations meet.
namespace win32_error {
inline constexpr std::uint32_t fileNotFound = 2;
inline constexpr std::uint32_t pathNotFound = 3;
inline constexpr std::uint32_t tooManyOpenFiles = 4;
inline constexpr std::uint32_t accessDenied = 5;
inline constexpr std::uint32_t invalidHandle = 6;
inline constexpr std::uint32_t notEnoughMemory = 8;
inline constexpr std::uint32_t outOfMemory = 14;
inline constexpr std::uint32_t notSameDevice = 17;
inline constexpr std::uint32_t writeProtect = 19;
inline constexpr std::uint32_t sharingViolation = 32;
inline constexpr std::uint32_t lockViolation = 33;
inline constexpr std::uint32_t handleDiskFull = 39;
inline constexpr std::uint32_t fileExists = 80;
inline constexpr std::uint32_t diskFull = 112;
inline constexpr std::uint32_t invalidName = 123;
inline constexpr std::uint32_t alreadyExists = 183;
inline constexpr std::uint32_t filenameTooLong = 206;
}  // namespace win32_error

// The errno value for a Win32 error code. Every file error is reported
// through std::generic_category, so a message reads as it does on Linux
// whether it came from the C runtime or from a Win32 call. Sharing and
// lock violations are EACCES, as the C runtime makes them; a code with no
// closer meaning is EIO.
int errnoFromWin32Error(std::uint32_t error);

}  // namespace visor
