/*
 * Translates Win32 error codes into errno values. When built for Windows, static assertions check
 * each portable constant against the system header, so the same switch compiles and is tested on
 * other platforms with identical numbers.
 */
#include "platform/windows/errors.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
namespace {
namespace e = visor::win32_error;
// A constant that differs from the system's value stops the build here, rather than sending its
// code to the wrong case.
static_assert(e::fileNotFound == ERROR_FILE_NOT_FOUND && e::pathNotFound == ERROR_PATH_NOT_FOUND);
static_assert(e::tooManyOpenFiles == ERROR_TOO_MANY_OPEN_FILES && e::accessDenied == ERROR_ACCESS_DENIED);
static_assert(e::invalidHandle == ERROR_INVALID_HANDLE && e::notEnoughMemory == ERROR_NOT_ENOUGH_MEMORY);
static_assert(e::outOfMemory == ERROR_OUTOFMEMORY && e::notSameDevice == ERROR_NOT_SAME_DEVICE);
static_assert(e::writeProtect == ERROR_WRITE_PROTECT && e::sharingViolation == ERROR_SHARING_VIOLATION);
static_assert(e::lockViolation == ERROR_LOCK_VIOLATION && e::handleDiskFull == ERROR_HANDLE_DISK_FULL);
static_assert(e::fileExists == ERROR_FILE_EXISTS && e::diskFull == ERROR_DISK_FULL);
static_assert(e::invalidName == ERROR_INVALID_NAME && e::alreadyExists == ERROR_ALREADY_EXISTS);
static_assert(e::filenameTooLong == ERROR_FILENAME_EXCED_RANGE);
}  // namespace
#endif

namespace visor {

// Several codes share one errno: ERROR_PATH_NOT_FOUND lands with ERROR_FILE_NOT_FOUND on ENOENT,
// so callers can test only the errno, never which Win32 code produced it.
int errnoFromWin32Error(std::uint32_t error) {
  switch (error) {
    case win32_error::fileNotFound:
    case win32_error::pathNotFound: return ENOENT;
    case win32_error::tooManyOpenFiles: return EMFILE;
    case win32_error::accessDenied:
    case win32_error::sharingViolation:
    case win32_error::lockViolation: return EACCES;
    case win32_error::invalidHandle: return EBADF;
    case win32_error::notEnoughMemory:
    case win32_error::outOfMemory: return ENOMEM;
    case win32_error::notSameDevice: return EXDEV;
    case win32_error::writeProtect: return EROFS;
    case win32_error::handleDiskFull:
    case win32_error::diskFull: return ENOSPC;
    case win32_error::fileExists:
    case win32_error::alreadyExists: return EEXIST;
    case win32_error::invalidName: return EINVAL;
    case win32_error::filenameTooLong: return ENAMETOOLONG;
    // Also taken by 0 and by every code not listed, so no input ever maps to a success value.
    default: return EIO;
  }
}

}  // namespace visor
