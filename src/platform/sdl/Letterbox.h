// `Letterbox`: where the portrait game area sits inside a window of any shape,
// and how window points (SDL's mouse units, which differ from pixels on high-DPI
// screens) become drawable pixels. The window loop and the input translation use it.
#pragma once
#include "engine/core/Math.h"
#include "engine/render/Camera.h"

namespace snip {

struct Letterbox {
    /// Width over height of the design resolution (1080 x 1920).
    static constexpr float kDesignAspect = 9.0f / 16.0f;
    static constexpr float kDesignHeight = 1920.0f;

    /// The largest whole-pixel rect of `aspect` centred in a drawable of w x h pixels.
    static PixelRect Fit(int drawableW, int drawableH, float aspect = kDesignAspect);
    /// Game-area pixels per design pixel (1 at 1080 x 1920).
    static float DisplayScale(const PixelRect& game) { return game.height / kDesignHeight; }
};

/// Window points to drawable pixels: SDL reports the mouse in points and the
/// drawable in pixels; on a high-DPI screen one point is several pixels.
struct PointScale {
    float x = 1, y = 1;
    /// From the window size in points and the drawable size in pixels.
    static PointScale Of(int windowW, int windowH, int drawableW, int drawableH);
    Vec2 ToPixels(float px, float py) const { return {px * x, py * y}; }
};

}  // namespace snip
