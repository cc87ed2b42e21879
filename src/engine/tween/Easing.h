// Easing curves: how a tween's progress 0..1 in time maps to progress 0..1 in
// value. Pure functions; level data names them ("linear", "easeInOutSine", ...).
// Back, elastic and spring curves overshoot 1 on the way; punch starts and ends
// at 0 (a shake around the start value toward the target).
#pragma once
#include "engine/core/Math.h"
#include "engine/data/CodecFwd.h"

namespace snip {

// One family per line.
// clang-format off
enum class EaseType {
    Linear,
    EaseInSine, EaseOutSine, EaseInOutSine,
    EaseInQuad, EaseOutQuad, EaseInOutQuad,
    EaseInCubic, EaseOutCubic, EaseInOutCubic,
    EaseInQuart, EaseOutQuart, EaseInOutQuart,
    EaseInQuint, EaseOutQuint, EaseInOutQuint,
    EaseInExpo, EaseOutExpo, EaseInOutExpo,
    EaseInCirc, EaseOutCirc, EaseInOutCirc,
    EaseInBack, EaseOutBack, EaseInOutBack,
    EaseInElastic, EaseOutElastic, EaseInOutElastic,
    EaseInBounce, EaseOutBounce, EaseInOutBounce,
    Spring,
    Punch,
};

template <>
struct EnumNames<EaseType> {
    static constexpr const char* names[] = {
        "linear",
        "easeInSine", "easeOutSine", "easeInOutSine",
        "easeInQuad", "easeOutQuad", "easeInOutQuad",
        "easeInCubic", "easeOutCubic", "easeInOutCubic",
        "easeInQuart", "easeOutQuart", "easeInOutQuart",
        "easeInQuint", "easeOutQuint", "easeInOutQuint",
        "easeInExpo", "easeOutExpo", "easeInOutExpo",
        "easeInCirc", "easeOutCirc", "easeInOutCirc",
        "easeInBack", "easeOutBack", "easeInOutBack",
        "easeInElastic", "easeOutElastic", "easeInOutElastic",
        "easeInBounce", "easeOutBounce", "easeInOutBounce",
        "spring",
        "punch",
    };
};
// clang-format on

/// Eased progress for time progress `t` (clamped to 0..1). Every curve but punch
/// gives 0 at t = 0 and exactly 1 at t = 1.
float Ease(EaseType type, float t);

/// Critically damped approach of `current` to `target` over about `smoothTime`
/// seconds, without overshoot; `velocity` (units per second) carries between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt);

}  // namespace snip
