// Double-precision game clocks behind `Time`, for exact waits. Advanced by the Application.
#pragma once

namespace snip {
struct TimeClock {
    static inline double scaled = 0;
    static inline double unscaled = 0;
    static void Reset() { scaled = unscaled = 0; }
};
}  // namespace snip
