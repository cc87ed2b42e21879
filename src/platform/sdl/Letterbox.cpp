/*
 * Pure arithmetic that centres the game area in the drawable and derives the factors from window
 * points to pixels.
 */
#include "platform/sdl/Letterbox.h"

#include <cmath>

namespace snip {

PixelRect Letterbox::Fit(int drawableW, int drawableH, float aspect) {
    float w = static_cast<float>(drawableW > 0 ? drawableW : 1);
    float h = static_cast<float>(drawableH > 0 ? drawableH : 1);
    float gw = w, gh = h;
    // A 1920 x 1080 drawable at 9:16 gives a width of 607.5, rounded to 608, and bars of 656 on
    // each side.
    if (w / h > aspect)
        gw = std::round(h * aspect);  // wider than the design: bars left and right
    else
        gh = std::round(w / aspect);  // taller: bars above and below
    return {std::floor((w - gw) * 0.5f), std::floor((h - gh) * 0.5f), gw, gh};
}

PointScale PointScale::Of(int windowW, int windowH, int drawableW, int drawableH) {
    PointScale s;
    // 1600 pixels over 800 points give 2; a zero window size keeps the factor 1.
    if (windowW > 0) s.x = static_cast<float>(drawableW) / static_cast<float>(windowW);
    if (windowH > 0) s.y = static_cast<float>(drawableH) / static_cast<float>(windowH);
    return s;
}

}  // namespace snip
