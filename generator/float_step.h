#pragma once

namespace visor {

// Every coordinate and E change: widen the 32-bit value, add the double
// constant, round the sum back to 32 bits. The G-code digits depend on this
// exact rounding at every step, so it lives in one place.
inline float stepped(float value, double delta) { return static_cast<float>(static_cast<double>(value) + delta); }

}  // namespace visor
