#pragma once

#include <cerrno>
#include <system_error>

namespace visor {

// What the C library's last failed call left in errno. Every error is
// reported through generic_category, so that a message reads the same on
// every system.
inline std::error_code lastError() { return {errno, std::generic_category()}; }

}  // namespace visor
