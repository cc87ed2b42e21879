/*
 * Keeps a list of timed positions behind a moving object: each step advances the trail's own
 * clock, drops expired points, then may record the current position, and the bounds are taken from
 * what remains.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace snip {

Vec3 TrailRenderer::GetPosition(int index) const { return points_.at(static_cast<size_t>(index)).position; }

void TrailRenderer::LateUpdate() { Step(Time::deltaTime); }

void TrailRenderer::Step(float dt) {
    clock_ += dt;
    // Points live `time` seconds; one exactly that old is gone.
    std::erase_if(points_, [&](const Point& p) { return clock_ - p.birth >= static_cast<double>(time) - 1e-9; });
    // Comes after expiry, so a trail that stopped emitting still runs out.
    if (!emitting) return;
    Vec3 here = transform()->position();
    // An object standing still records nothing, so its trail runs out.
    if (!hasLast_ || Vec3::Distance(last_, here) >= minVertexDistance) {
        points_.push_back({here, clock_});
        // Kept apart from points_, so a still object does not record again once its newest point
        // expires.
        last_ = here;
        hasLast_ = true;
    }
}

Bounds TrailRenderer::bounds() const {
    Vec3 head = transform()->position();
    Vec2 mn = head.xy(), mx = head.xy();
    for (auto& p : points_) {
        mn = {std::min(mn.x, p.position.x), std::min(mn.y, p.position.y)};
        mx = {std::max(mx.x, p.position.x), std::max(mx.y, p.position.y)};
    }
    // Widths in between never exceed the larger end, so half of it covers the strip: 0.1 and 0 pad
    // by 0.05.
    float half = std::max(std::fabs(startWidth), std::fabs(endWidth)) * 0.5f;
    return {(mn + mx) * 0.5f, (mx - mn) * 0.5f + Vec2{half, half}};
}

}  // namespace snip
