/*
 * Keeps the process-wide 2D physics settings and passes queries to the active scene's world,
 * giving null or an empty list when there is no scene. Worlds read gravity and step settings at
 * each fixed step, and compare matrixVersion_ to learn that contacts must be filtered again.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace snip {
namespace {
// Throws instead of wrapping, unlike LayersCollide, which masks with 31 and would take layer 33
// for layer 1.
void CheckLayer(int l) {
    if (l < 0 || l > 31) throw std::out_of_range("layer " + std::to_string(l) + " is outside 0..31");
}
}  // namespace

void Physics2D::SetStepSettings(int subSteps, int velocityIterations, int positionIterations) {
    // FixedStep divides dt by this count, so it must not reach zero.
    step_.subSteps = std::max(1, subSteps);
    step_.velocityIterations = std::max(1, velocityIterations);
    step_.positionIterations = std::max(0, positionIterations);
}

void Physics2D::SetHangingStepSettings(StepSettings s) {
    hanging_.subSteps = std::max(1, s.subSteps);
    hanging_.velocityIterations = std::max(1, s.velocityIterations);
    hanging_.positionIterations = std::max(0, s.positionIterations);
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    CheckLayer(a);
    CheckLayer(b);
    if (ignore) {
        // Both rows change together, so LayersCollide answers alike in either argument order.
        // Ignoring 2 and 5 clears bit 5 of row 2 and bit 2 of row 5.
        collideMask_[a] &= ~(1u << b);
        collideMask_[b] &= ~(1u << a);
    } else {
        collideMask_[a] |= 1u << b;
        collideMask_[b] |= 1u << a;
    }
    ++matrixVersion_;
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    CheckLayer(a);
    CheckLayer(b);
    return !LayersCollide(a, b);
}

void Physics2D::ResetDefaults() {
    gravity_ = {0.0f, -9.81f};
    step_ = StepSettings{};
    hanging_ = StepSettings{4, 8, 3};
    allowSleeping_ = true;
    pointerLayers_ = kPointerLayers;
    for (auto& m : collideMask_) m = ~0u;
    ++matrixVersion_;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
    Scene* s = Scene::Active();
    return s ? PhysicsWorld::Of(*s).OverlapPoint(point, layerMask) : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int layerMask) {
    Scene* s = Scene::Active();
    return s ? PhysicsWorld::Of(*s).OverlapPointAll(point, layerMask) : std::vector<Collider2D*>{};
}

std::vector<RaycastHit2D> Physics2D::LinecastAll(Vec2 start, Vec2 end, int layerMask) {
    Scene* s = Scene::Active();
    return s ? PhysicsWorld::Of(*s).LinecastAll(start, end, layerMask) : std::vector<RaycastHit2D>{};
}

}  // namespace snip
