/*
 * Registers colliders with the scene's physics world and answers bounds and point queries. While a
 * fixture exists, Box2D answers from it; otherwise the local shape of the derived class is taken
 * to world space and tested here.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace snip {

Collider2D::~Collider2D() {
    if (world_) world_->Remove(*this);
}

void Collider2D::OnEnable() { PhysicsWorld::Of(*gameObject()->scene()).Add(*this); }
void Collider2D::OnDisable() {
    if (world_) world_->Remove(*this);
}
void Collider2D::OnDestroy() {
    if (world_) world_->Remove(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // The search starts at the collider's own object, so its own body wins over an ancestor's. A
    // body on an inactive object is passed over and the search goes on upwards.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody2D>()) {
            if (rb->gameObject()->activeInHierarchy()) return rb;
        }
    return nullptr;
}

namespace {
// The shape in world coordinates (outline points, or centre and radius).
Collider2D::Shape WorldShape(const Collider2D& c) {
    Collider2D::Shape s = c.LocalShape();
    Transform* t = c.transform();
    if (s.circle) {
        Vec3 sc = t->lossyScale();
        // A circle stays a circle under uneven scale: radius 0.5 at scale (2, -3) becomes 1.5. The
        // absolute values keep a mirrored object's radius positive.
        s.radius *= std::max(std::fabs(sc.x), std::fabs(sc.y));
        s.center = t->TransformPoint(s.center);
    } else {
        for (auto& p : s.points) p = t->TransformPoint(p);
    }
    return s;
}
}  // namespace

Bounds Collider2D::bounds() const {
    if (fixture_) {
        b2AABB box = static_cast<b2Fixture*>(fixture_)->GetAABB(0);
        // The broad-phase box is exact for the fixture's current pose except for the skin.
        b2Vec2 c = box.GetCenter(), e = box.GetExtents();
        return {{c.x, c.y}, {e.x, e.y}};
    }
    Shape s = WorldShape(*this);
    if (s.circle) return {s.center, {s.radius, s.radius}};
    // An outline without points gives a box of zero size at the object's position.
    if (s.points.empty()) return {transform()->position().xy(), {}};
    Vec2 lo = s.points[0], hi = s.points[0];
    for (auto p : s.points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

bool Collider2D::OverlapPoint(Vec2 p) const {
    if (fixture_) return static_cast<b2Fixture*>(fixture_)->TestPoint({p.x, p.y});
    Shape s = WorldShape(*this);
    if (s.circle) return (p - s.center).SqrLength() <= s.radius * s.radius;
    // Convex outline: the point is on the same side of every edge.
    int sign = 0;
    size_t n = s.points.size();
    for (size_t i = 0; i < n; ++i) {
        float c = Vec2::Cross(s.points[(i + 1) % n] - s.points[i], p - s.points[i]);
        int sg = c > 0 ? 1 : (c < 0 ? -1 : 0);
        // A point on an edge's line has no side there, so the other edges decide. Points on the
        // border therefore count as inside.
        if (sg == 0) continue;
        if (sign == 0) sign = sg;
        else if (sg != sign) return false;
    }
    // Fewer than three points enclose no area, so nothing is inside them.
    return n >= 3;
}

Collider2D::Shape CircleCollider2D::LocalShape() const {
    Shape s;
    s.circle = true;
    s.center = offset;
    s.radius = radius;
    return s;
}

Collider2D::Shape BoxCollider2D::LocalShape() const {
    Shape s;
    s.circle = false;
    Vec2 h = size * 0.5f;
    s.center = offset;
    // Size (2, 1) with offset (1, 0) gives corners from (0, -0.5) to (2, 0.5), counter-clockwise
    // from the lower left.
    s.points = {offset + Vec2{-h.x, -h.y}, offset + Vec2{h.x, -h.y}, offset + Vec2{h.x, h.y}, offset + Vec2{-h.x, h.y}};
    return s;
}

Collider2D::Shape PolygonCollider2D::LocalShape() const {
    Shape s;
    s.circle = false;
    s.center = offset;
    // The offset goes into each point, since the world-space step transforms only the points of an
    // outline, not its centre.
    for (auto p : points) s.points.push_back(p + offset);
    return s;
}

}  // namespace snip
