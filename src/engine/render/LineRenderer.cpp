/*
 * Edits a line's point list and derives world points and a bounding box from it. WorldPositions
 * takes local points through the transform, and bounds works on its result, so the box is in world
 * units in both modes.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Transform.h"

namespace snip {

void LineRenderer::SetPositionCount(int n) {
    // A negative count is taken as 0 and empties the list.
    n = std::max(n, 0);
    Vec3 fill = positions_.empty() ? Vec3{} : positions_.back();
    positions_.resize(static_cast<size_t>(n), fill);
}

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("LineRenderer.SetPosition: index " + std::to_string(index) + " outside 0.." +
                                std::to_string(positionCount() - 1));
    positions_[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("LineRenderer.GetPosition: index " + std::to_string(index) + " outside 0.." +
                                std::to_string(positionCount() - 1));
    return positions_[static_cast<size_t>(index)];
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions_;
    std::vector<Vec3> out;
    out.reserve(positions_.size());
    for (Vec3 p : positions_) out.push_back(transform()->TransformPoint(p));
    return out;
}

Bounds LineRenderer::bounds() const {
    std::vector<Vec3> pts = WorldPositions();
    // Without points there is nothing to span: a box of no size at the object's position.
    if (pts.empty()) return {transform()->position().xy(), {0, 0}};
    Vec2 mn = pts[0].xy(), mx = pts[0].xy();
    for (Vec3 p : pts) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // Absolute values keep the margin positive for negative widths. Widths 0.1 and 0.3 with
    // multiplier 2 give 0.3 on each side.
    float half = std::max(std::fabs(startWidth), std::fabs(endWidth)) * std::fabs(widthMultiplier) * 0.5f;
    return {(mn + mx) * 0.5f, (mx - mn) * 0.5f + Vec2{half, half}};
}

}  // namespace snip
