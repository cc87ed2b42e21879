/*
 * Measures wall-clock seconds from a steady clock reading taken at static initialisation, and
 * restores the shared clock values to their defaults; Reset leaves that reading alone.
 */
#include "engine/core/Time.h"

#include <chrono>

namespace snip {
namespace {
const auto kStart = std::chrono::steady_clock::now();
}

double Time::realtimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
}

void Time::Reset() {
    time = deltaTime = unscaledTime = unscaledDeltaTime = fixedTime = 0;
    fixedDeltaTime = 1.0f / 60.0f;
    timeScale = 1;
    frameCount = 0;
    maximumDeltaTime = 1.0f / 3.0f;
    inFixedStep = false;
}

}  // namespace snip
