/*
 * Turns time progress into value progress through a switch over the curve types, and moves values
 * toward a target with a damped spring. Ease clamps its input first, so the helper curves above it
 * only have to hold for 0..1. In-out curves join two half-size copies of a family at t = 0.5. Ease
 * keeps no state, while SmoothDamp relies on the caller to hand the same velocity back on every
 * call.
 */
#include "engine/tween/Easing.h"

#include <algorithm>
#include <cmath>

namespace snip {
namespace {
constexpr float kBack = 1.70158f;  // overshoot of the back curves (about 10 %)
// About 2.595. The in-out curve halves each side's swing, so it needs the larger factor to still
// pass the ends by about 10 %.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of the same steepness, where n = d * d makes the first reach 1 at t = 1 / 2.75.
// The later ones dip to 0.75, 0.9375 and 0.984375, and the last ends at 0.015625 + 0.984375 = 1.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t) {
    if (t <= 0) return 0;
    // The decaying sine has not died out at the end: without this the curve would stop near 1.0005
    // instead of 1.
    if (t >= 1) return 1;
    return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
}

float InElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}

float Pow(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float InPow(float t, int n) { return Pow(t, n); }
float OutPow(float t, int n) { return 1 - Pow(1 - t, n); }
// The factor 2^(n-1) makes both halves meet at 0.5. For n = 3, t = 0.25 gives 4 * 0.015625 =
// 0.0625 and t = 0.75 gives 1 - 0.125 / 2 = 0.9375.
float InOutPow(float t, int n) { return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2; }
}  // namespace

float Ease(EaseType type, float t) {
    // The circular curves depend on this: a t beyond 1 would put a negative number under their
    // square roots.
    t = math::Clamp01(t);
    switch (type) {
        case EaseType::Linear:
            return t;
        case EaseType::EaseInSine:
            return 1 - std::cos(t * kPi / 2);
        case EaseType::EaseOutSine:
            return std::sin(t * kPi / 2);
        case EaseType::EaseInOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case EaseType::EaseInQuad:
            return InPow(t, 2);
        case EaseType::EaseOutQuad:
            return OutPow(t, 2);
        case EaseType::EaseInOutQuad:
            return InOutPow(t, 2);
        case EaseType::EaseInCubic:
            return InPow(t, 3);
        case EaseType::EaseOutCubic:
            return OutPow(t, 3);
        case EaseType::EaseInOutCubic:
            return InOutPow(t, 3);
        case EaseType::EaseInQuart:
            return InPow(t, 4);
        case EaseType::EaseOutQuart:
            return OutPow(t, 4);
        case EaseType::EaseInOutQuart:
            return InOutPow(t, 4);
        case EaseType::EaseInQuint:
            return InPow(t, 5);
        case EaseType::EaseOutQuint:
            return OutPow(t, 5);
        case EaseType::EaseInOutQuint:
            return InOutPow(t, 5);
        case EaseType::EaseInExpo:
            // The ends are pinned because the power alone gives 2^-10, about 0.001, at t = 0.
            return t <= 0 ? 0 : (t >= 1 ? 1 : std::pow(2.0f, 10 * t - 10));
        case EaseType::EaseOutExpo:
            return t >= 1 ? 1 : (t <= 0 ? 0 : 1 - std::pow(2.0f, -10 * t));
        case EaseType::EaseInOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case EaseType::EaseInCirc:
            return 1 - std::sqrt(1 - t * t);
        case EaseType::EaseOutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case EaseType::EaseInOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case EaseType::EaseInBack:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case EaseType::EaseOutBack: {
            // u runs from -1 to 0, which mirrors the ease-in curve. At t = 0.5 the result is
            // already about 1.088, past the target, before it settles back to 1.
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case EaseType::EaseInOutBack: {
            const float c = kBackInOut;
            if (t < 0.5f) return (4 * t * t * ((c + 1) * 2 * t - c)) / 2;
            float u = 2 * t - 2;
            return (u * u * ((c + 1) * u + c) + 2) / 2;
        }
        case EaseType::EaseInElastic:
            return InElastic(t);
        case EaseType::EaseOutElastic:
            return OutElastic(t);
        case EaseType::EaseInOutElastic:
            return t < 0.5f ? InElastic(2 * t) / 2 : (1 + OutElastic(2 * t - 1)) / 2;
        case EaseType::EaseInBounce:
            return 1 - OutBounce(1 - t);
        case EaseType::EaseOutBounce:
            return OutBounce(t);
        case EaseType::EaseInOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case EaseType::Spring:
            // A damped wobble around the target whose remainder shrinks to nothing at t = 1.
            return 1 - (1 - t) * std::exp(-5 * t) * std::cos(3.5f * kPi * t);
        case EaseType::Punch:
            // Out toward the target and back to the start, swinging less each time.
            return t >= 1 ? 0 : std::sin(6 * kPi * t) * std::exp(-4 * t);
    }
    // Reached only by a value that is no enumerator, which then runs as linear.
    return t;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    if (dt <= 0) return current;
    // Keeps the division below finite when the smoothing time is zero or negative.
    smoothTime = std::max(smoothTime, 1e-4f);
    // Exact response of a critically damped spring, with exp(-x) by a rational fit.
    float omega = 2 / smoothTime;
    // With smoothTime 0.1 and dt 0.02, omega is 20, x is 0.4 and decay about 0.670. Going from 0
    // to 1 at rest, this step reaches about 0.062 and leaves a velocity of about 5.4.
    float x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // No overshoot: stop on the target if we would pass it.
    if ((target - current > 0) == (out > target)) {
        // The velocity is cleared as well, or the next call would carry the value on past the
        // target.
        out = target;
        velocity = 0;
    }
    return out;
}

// Each axis is damped and stopped by itself, so one may arrive while the others still move.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

}  // namespace snip
