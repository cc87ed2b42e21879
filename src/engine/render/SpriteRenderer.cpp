/*
 * Places a sprite's rectangle around its pivot in local units, then carries its corners through
 * the object's transform to get a world box as centre and half extents.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace snip {

void SpriteRenderer::LocalRect(Vec2& min, Vec2& max) const {
    if (!sprite) {
        min = max = Vec2{};
        return;
    }
    Vec2 s = sprite->size, p = sprite->pivot;
    min = {-p.x * s.x, -p.y * s.y};
    max = {(1 - p.x) * s.x, (1 - p.y) * s.y};
    // Negating swaps the ends, so min stays below max: width 2 with pivot 0.25 spans -0.5..1.5,
    // mirrored -1.5..0.5.
    if (flipX) {
        float a = min.x;
        min.x = -max.x;
        max.x = -a;
    }
    if (flipY) {
        float a = min.y;
        min.y = -max.y;
        max.y = -a;
    }
}

Bounds SpriteRenderer::bounds() const {
    Transform* t = transform();
    if (!sprite) return {t->position().xy(), {0, 0}};
    Vec2 lo, hi;
    LocalRect(lo, hi);
    Vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (Vec2 c : corners) {
        Vec2 w = t->TransformPoint(c);
        mn = {std::min(mn.x, w.x), std::min(mn.y, w.y)};
        mx = {std::max(mx.x, w.x), std::max(mx.y, w.y)};
    }
    return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

}  // namespace snip
