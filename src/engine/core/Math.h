// Small value types for 2D game math: vectors, colours, rectangles and a few
// scalar helpers. Angles are in degrees unless a name says otherwise.
#pragma once
#include <algorithm>
#include <cmath>

namespace snip {

// Both conversion factors come from this one float constant, so converting degrees to radians and
// back can differ from the input by a rounding error.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // There is no check for zero, so callers must rule out s == 0 first, as Normalized does with
    // its length test.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Compares the components exactly, with no tolerance, so two computed positions that differ by
    // a rounding error are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root; compare it with a squared radius, e.g. 25 for a distance of 5.
    constexpr float SqrLength() const { return x * x + y * y; }
    /// Unit vector in the same direction; the zero vector stays zero.
    Vec2 Normalized() const {
        float l = Length();
        // Vectors no longer than 1e-5 also give zero, because dividing by so small a length would
        // magnify rounding noise. (3, 4) has length 5 and gives (0.6, 0.8).
        return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // Positive when b lies counter-clockwise of a: (1, 0) and (0, 1) give 1, and swapping them
    // gives -1.
    static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // t is not clamped: from (0, 0) to (10, 0), t = 1.5 gives (15, 0).
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    /// Rotates by `degrees` counter-clockwise.
    Vec2 Rotated(float degrees) const {
        float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
        return {c * x - s * y, s * x + c * y};
    }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed where a Vec3 is expected and gets z = 0.
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

/// RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

/// Axis-aligned rectangle by centre and half extents (world units).
struct Bounds {
    Vec2 center;
    Vec2 extents;
    // Extents must not be negative: min would then exceed max and Contains would reject every
    // point.
    constexpr Vec2 min() const { return center - extents; }
    constexpr Vec2 max() const { return center + extents; }
    constexpr Vec2 size() const { return extents * 2.0f; }
    constexpr bool Contains(Vec2 p) const {
        // Edges count as inside: with centre (0, 0) and extents (1, 1), the corner (1, 1) is
        // contained.
        return p.x >= center.x - extents.x && p.x <= center.x + extents.x &&
               p.y >= center.y - extents.y && p.y <= center.y + extents.y;
    }
};

namespace math {
// The upper bound is applied last, so hi wins if lo > hi.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Testing the remaining distance first prevents overshoot: from 0 to 1 in steps of 0.4 the
    // values are 0.4, 0.8, 1.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
inline Vec2 MoveTowards(Vec2 cur, Vec2 target, float maxDelta) {
    Vec2 d = target - cur;
    float l = d.Length();
    // The second test matters when the points coincide and maxDelta is negative; without it the
    // next line would divide by zero.
    if (l <= maxDelta || l < 1e-7f) return target;
    return cur + d / l * maxDelta;
}
/// Angle in degrees wrapped into (-180, 180].
inline float WrapAngle(float deg) {
    // fmod keeps the sign and leaves a value strictly between -360 and 360, so a single correction
    // is enough: 270 becomes -90, -270 becomes 90, and -180 becomes 180.
    deg = std::fmod(deg, 360.0f);
    if (deg > 180.0f) deg -= 360.0f;
    if (deg <= -180.0f) deg += 360.0f;
    return deg;
}
}  // namespace math

}  // namespace snip
