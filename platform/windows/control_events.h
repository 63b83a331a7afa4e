#pragma once

#include <cstdint>

namespace visor {

// The console control events, as a handler installed with
// SetConsoleCtrlHandler receives them.
namespace control_event {
inline constexpr std::uint32_t ctrlC = 0;
inline constexpr std::uint32_t ctrlBreak = 1;
inline constexpr std::uint32_t close = 2;
inline constexpr std::uint32_t logoff = 5;
inline constexpr std::uint32_t shutdown = 6;
}  // namespace control_event

// The exit code a control event asks for: 128 plus the signal that a
// terminal would send for it. Ctrl+C is SIGINT (130); Ctrl+Break, the
// console's second interrupt key, is SIGQUIT (131) as Ctrl+\ is; closing
// the window is SIGHUP (129); logoff and shutdown are SIGTERM (143). 0 for
// any other event, which the tool leaves to the next handler.
int exitCodeForControlEvent(std::uint32_t event);

}  // namespace visor
