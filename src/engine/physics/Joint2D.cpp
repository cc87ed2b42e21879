/*
 * Joints hold settings, and the physics world turns them into constraints. Enabling a joint
 * registers it with its scene's world, whose next sync calls MakeSetup, compares the packed values
 * with those last built from and rebuilds on a difference. Disabling, destroying or destructing
 * takes it out again; world_ is null by then if an earlier one already did.
 */
#include "engine/physics/Joint2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace snip {

Joint2D::~Joint2D() {
    if (world_) world_->Remove(*this);
}

void Joint2D::Awake() {
    // A joint needs a body on its own object; make one as the level editor would.
    if (!gameObject()->GetComponent<Rigidbody2D>()) gameObject()->AddComponent<Rigidbody2D>();
}
void Joint2D::OnEnable() { PhysicsWorld::Of(*gameObject()->scene()).Add(*this); }
void Joint2D::OnDisable() {
    if (world_) world_->Remove(*this);
}
void Joint2D::OnDestroy() {
    if (world_) world_->Remove(*this);
}

Rigidbody2D* Joint2D::attachedRigidbody() const { return gameObject()->GetComponent<Rigidbody2D>(); }

Vec2 Joint2D::worldAnchor() const { return transform()->TransformPoint(anchor); }
Vec2 Joint2D::worldConnectedAnchor() const {
    if (Rigidbody2D* b = connectedBody.get()) return b->transform()->TransformPoint(connectedAnchor);
    return connectedAnchor;
}

// The slot numbers are a contract with SyncJoints in PhysicsWorld, which reads f and v by index,
// so a change of order must be made in both places.
Joint2D::Setup HingeJoint2D::MakeSetup() const {
    Setup s;
    s.kind = Setup::Hinge;
    s.f[0] = useLimits;
    s.f[1] = useMotor;
    s.v[0] = lowerAngle;
    s.v[1] = upperAngle;
    s.v[2] = motorSpeed;
    s.v[3] = maxMotorTorque;
    return s;
}

Joint2D::Setup DistanceJoint2D::MakeSetup() const {
    Setup s;
    s.kind = Setup::Distance;
    s.f[0] = maxDistanceOnly;
    s.f[1] = autoConfigureDistance;
    s.v[0] = distance;
    return s;
}

// Follows the measured length only while distance still equals the last automatic value. With both
// at 1 and current at 2.5, both become 2.5; if code then sets distance to 4, the next build leaves
// it at 4.
void DistanceJoint2D::ConfigureAtCreation(float current) {
    if (autoConfigureDistance && distance == autoDistance_) distance = autoDistance_ = current;
}

Joint2D::Setup FixedJoint2D::MakeSetup() const {
    Setup s;
    s.kind = Setup::Fixed;
    s.v[0] = frequency;
    s.v[1] = dampingRatio;
    return s;
}

Joint2D::Setup SpringJoint2D::MakeSetup() const {
    Setup s;
    s.kind = Setup::Spring;
    s.f[1] = autoConfigureDistance;
    s.v[0] = distance;
    s.v[1] = frequency;
    s.v[2] = dampingRatio;
    return s;
}

void SpringJoint2D::ConfigureAtCreation(float current) {
    if (autoConfigureDistance && distance == autoDistance_) distance = autoDistance_ = current;
}

}  // namespace snip
