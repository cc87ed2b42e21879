/*
 * Maps between canvas units and screen pixels through one scale factor. Each conversion asks for
 * the game area and works out the factor again, so nothing is kept here that could go stale when
 * the area changes.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace snip {

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    // The walk goes on past the first canvas found, so the last match is the outermost one.
    Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

UIRect Canvas::screenArea() {
    PixelRect p = Camera::screenRect();
    return {p.x, p.y, p.width, p.height};
}

float Canvas::scaleFactor() const {
    UIRect area = screenArea();
    // A size of zero or less gives 1, which keeps the ratios and logarithms below finite.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || area.width <= 0 || area.height <= 0) return 1;
    // Blend the width and height ratios in log space, so that 0.5 treats growing
    // one side and shrinking the other alike.
    float logW = std::log2(area.width / referenceResolution.x);
    float logH = std::log2(area.height / referenceResolution.y);
    // With a 1080 x 1920 reference on a 2160 x 1920 area, logW is 1 and logH is 0, so a match of
    // 0.5 gives about 1.41.
    return std::exp2(math::Lerp(logW, logH, math::Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::size() const {
    UIRect area = screenArea();
    float s = scaleFactor();
    return {area.width / s, area.height / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 c) const {
    UIRect area = screenArea();
    float s = scaleFactor();
    // The y axis flips: canvas y 0 lands on the area's bottom edge.
    return {area.x + c.x * s, area.y + area.height - c.y * s};
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
    UIRect area = screenArea();
    float s = scaleFactor();
    return {(p.x - area.x) / s, (area.y + area.height - p.y) / s};
}

UIRect Canvas::CanvasToScreen(const UIRect& r) const {
    // The rect's top edge in canvas units, y + height, becomes its smallest y on screen.
    Vec2 topLeft = CanvasToScreen(Vec2{r.x, r.y + r.height});
    float s = scaleFactor();
    return {topLeft.x, topLeft.y, r.width * s, r.height * s};
}

}  // namespace snip
