// Game time. Scaled time (`time`, `deltaTime`) stands still while `timeScale` is
// 0; unscaled time keeps running. All values in seconds. Set by the Application
// once per frame; read anywhere.
#pragma once

namespace snip {

struct Time {
    /// Scaled seconds since the start of the game.
    static inline float time = 0;
    /// Scaled seconds of this frame; during FixedUpdate, the fixed step.
    static inline float deltaTime = 0;
    static inline float unscaledTime = 0;
    static inline float unscaledDeltaTime = 0;
    /// Length of one physics step: 1/60 s.
    static inline float fixedDeltaTime = 1.0f / 60.0f;
    /// Scaled time at the current (or last) fixed step.
    static inline float fixedTime = 0;
    /// Multiplier of game time; 0 pauses physics, routines, tweens and animation.
    static inline float timeScale = 1;
    /// Frames begun since the start.
    static inline int frameCount = 0;
    /// Longest scaled time one frame may advance (keeps a stall from running hundreds of steps).
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    /// True while fixed steps run.
    static inline bool inFixedStep = false;

    /// Wall-clock seconds since the process started.
    static double realtimeSinceStartup();
    /// Puts every value back to its start (tests, a fresh Application).
    static void Reset();
};

}  // namespace snip
