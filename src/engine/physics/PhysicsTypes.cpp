// Registration of the physics components and the frame-loop hooks.
#include "engine/app/Application.h"
#include "engine/data/Registry.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"

namespace snip {

// Both lambdas hold a reference to app, so it must outlive its hooks. They ask for app.scene() at
// each call, so a scene change between two calls is followed.
void InstallPhysics(Application& app) {
    app.fixedStepHooks.push_back([&app](float dt) { PhysicsWorld::Of(app.scene()).FixedStep(dt); });
    app.pointerHooks.push_back([&app](const Input::Pointer& p) {
        Camera* cam = Camera::main();
        // Without a main camera a screen position has no world point, so the pointer is reported
        // as not taken.
        if (!cam) return false;
        return PhysicsWorld::Of(app.scene()).ProcessPointer(p, cam->ScreenToWorldPoint(p.position).xy());
    });
}

namespace {
template <class T>
void ColliderFields(TypeBuilder<T>& b) {
    // Plain fields are enough here: SyncColliders compares them with the built fixture at each
    // sync and applies what differs.
    b.Field("isTrigger", &T::isTrigger)
        .Field("density", &T::density)
        .Field("friction", &T::friction)
        .Field("bounciness", &T::bounciness)
        .Field("usedByEffector", &T::usedByEffector)
        .Field("offset", &T::offset);
}
template <class T>
void JointFields(TypeBuilder<T>& b) {
    // SyncJoints compares the body, the two anchors and enableCollision with what the joint was
    // built from. autoConfigureConnectedAnchor is not compared, so changing it alone waits for the
    // next rebuild.
    b.Field("connectedBody", &T::connectedBody)
        .Field("anchor", &T::anchor)
        .Field("connectedAnchor", &T::connectedAnchor)
        .Field("autoConfigureConnectedAnchor", &T::autoConfigureConnectedAnchor)
        .Field("enableCollision", &T::enableCollision);
}
}  // namespace

void RegisterPhysicsTypes(Registry& r) {
    // The body goes through getters and setters because SyncBodies copies state such as drag and
    // gravity scale into Box2D only when it creates the body; a bare write to a live one would not
    // get there.
    r.Add<Rigidbody2D>()
        .Property("bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::SetBodyType)
        .Property("isKinematic", &Rigidbody2D::isKinematic, &Rigidbody2D::SetIsKinematic)
        .Property("mass", &Rigidbody2D::mass, &Rigidbody2D::SetMass)
        .Property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::SetGravityScale)
        .Property("drag", &Rigidbody2D::drag, &Rigidbody2D::SetDrag)
        .Property("angularDrag", &Rigidbody2D::angularDrag, &Rigidbody2D::SetAngularDrag)
        .Property("fixedRotation", &Rigidbody2D::fixedRotation, &Rigidbody2D::SetFixedRotation)
        .Property("simulated", &Rigidbody2D::simulated, &Rigidbody2D::SetSimulated)
        .Property("velocity", &Rigidbody2D::velocity, &Rigidbody2D::SetVelocity)
        .Property("angularVelocity", &Rigidbody2D::angularVelocity, &Rigidbody2D::SetAngularVelocity);

    // The builder is kept in a variable because ColliderFields takes it by non-const reference,
    // which cannot bind to the temporary that Add returns.
    auto circle = r.Add<CircleCollider2D>();
    ColliderFields(circle);
    circle.Field("radius", &CircleCollider2D::radius);
    auto box = r.Add<BoxCollider2D>();
    ColliderFields(box);
    box.Field("size", &BoxCollider2D::size);
    auto poly = r.Add<PolygonCollider2D>();
    ColliderFields(poly);
    poly.Field("points", &PolygonCollider2D::points);

    auto hinge = r.Add<HingeJoint2D>();
    JointFields(hinge);
    // These values travel through MakeSetup, so a change to one of them makes the world build the
    // hinge anew, with its limits counted from the pose at that moment.
    hinge.Field("useLimits", &HingeJoint2D::useLimits)
        .Field("lowerAngle", &HingeJoint2D::lowerAngle)
        .Field("upperAngle", &HingeJoint2D::upperAngle)
        .Field("useMotor", &HingeJoint2D::useMotor)
        .Field("motorSpeed", &HingeJoint2D::motorSpeed)
        .Field("maxMotorTorque", &HingeJoint2D::maxMotorTorque);
    auto dist = r.Add<DistanceJoint2D>();
    JointFields(dist);
    dist.Field("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance)
        .Field("distance", &DistanceJoint2D::distance)
        .Field("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly);
    auto fixed = r.Add<FixedJoint2D>();
    JointFields(fixed);
    fixed.Field("frequency", &FixedJoint2D::frequency).Field("dampingRatio", &FixedJoint2D::dampingRatio);
    auto spring = r.Add<SpringJoint2D>();
    JointFields(spring);
    spring.Field("autoConfigureDistance", &SpringJoint2D::autoConfigureDistance)
        .Field("distance", &SpringJoint2D::distance)
        .Field("frequency", &SpringJoint2D::frequency)
        .Field("dampingRatio", &SpringJoint2D::dampingRatio);

    // PreStep reads the magnitude and both drags afresh at each step, so changes need no sync. The
    // area itself comes from colliders on the same object that have usedByEffector set.
    r.Add<AreaEffector2D>()
        .Field("forceAngle", &AreaEffector2D::forceAngle)
        .Field("useGlobalAngle", &AreaEffector2D::useGlobalAngle)
        .Field("forceMagnitude", &AreaEffector2D::forceMagnitude)
        .Field("drag", &AreaEffector2D::drag)
        .Field("angularDrag", &AreaEffector2D::angularDrag);
}

}  // namespace snip
