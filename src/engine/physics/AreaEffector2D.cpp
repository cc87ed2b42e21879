/*
 * Keeps the effector registered with its scene's physics world while enabled, and works out the
 * direction of its force.
 */
#include "engine/physics/AreaEffector2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace snip {

Vec2 AreaEffector2D::forceDirection() const {
    // With forceAngle 90 on an object turned by 90, the force points along 180, or along 90 with
    // useGlobalAngle.
    float a = useGlobalAngle ? forceAngle : forceAngle + transform()->rotation();
    return Vec2{1, 0}.Rotated(a);
}

void AreaEffector2D::OnEnable() { PhysicsWorld::Of(*gameObject()->scene()).Add(*this); }
void AreaEffector2D::OnDisable() {
    if (auto* w = gameObject()->scene()->FindSystem<PhysicsWorld>()) w->Remove(*this);
}
void AreaEffector2D::OnDestroy() {
    if (auto* w = gameObject()->scene()->FindSystem<PhysicsWorld>()) w->Remove(*this);
}

}  // namespace snip
