// Seedable random numbers for game code. One generator for the process, so a
// headless run with the same seed and input repeats exactly.
#pragma once
#include <cstdint>

namespace snip {

class Random {
public:
    static void Seed(uint32_t seed);
    /// Uniform in [0, 1].
    static float value();
    /// Uniform float in [min, max].
    static float Range(float min, float max);
    /// Uniform int in [min, max) (max exclusive); min when max <= min.
    static int Range(int min, int max);
};

}  // namespace snip
