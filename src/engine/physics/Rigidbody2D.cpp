/*
 * Holds the settings and motion of one 2D body and mirrors them into a Box2D body whenever one
 * exists. Setters store their value first and then push it through ApplyProperties, ApplyMass or a
 * direct Box2D call, so changes made without a body stay in the fields. Getters for motion and
 * pose prefer the live body and fall back to the stored value or the transform. Angles are in
 * degrees on this side and radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace snip {
namespace {
// A null handle stays null through the cast, which the callers' null tests depend on.
b2Body* BodyOf(void* p) { return static_cast<b2Body*>(p); }
b2BodyType BodyTypeToB2(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}
}  // namespace

Rigidbody2D::~Rigidbody2D() {
    // Teardown can arrive here, through OnDisable or through OnDestroy, so each tests world_
    // before unregistering.
    if (world_) world_->Remove(*this);
}

void Rigidbody2D::OnEnable() { PhysicsWorld::Of(*gameObject()->scene()).Add(*this); }
void Rigidbody2D::OnDisable() {
    if (world_) world_->Remove(*this);
}
void Rigidbody2D::OnDestroy() {
    if (world_) world_->Remove(*this);
}

void Rigidbody2D::ApplyProperties() {
    b2Body* b = BodyOf(body_);
    if (!b) return;
    bool massChanged = false;
    if (b->GetType() != BodyTypeToB2(type_)) {
        b->SetType(BodyTypeToB2(type_));
        // Box2D recomputes mass from the fixtures on a type or fixed-rotation change, which
        // discards an explicit mass_; ApplyMass at the end restores it.
        massChanged = true;
    }
    b->SetGravityScale(gravityScale_);
    b->SetLinearDamping(drag_);
    b->SetAngularDamping(angularDrag_);
    if (b->IsFixedRotation() != fixedRotation_) {
        b->SetFixedRotation(fixedRotation_);
        massChanged = true;
    }
    if (b->IsEnabled() != simulated_) b->SetEnabled(simulated_);
    if (massChanged) ApplyMass();
}

void Rigidbody2D::SetBodyType(BodyType t) {
    if (t == type_) return;
    // Keep the velocity across the switch (a kinematic body becoming dynamic moves on).
    Vec2 v = velocity();
    // Both velocities must be read before ApplyProperties, because Box2D zeroes them when a body
    // turns static.
    float w = angularVelocity();
    type_ = t;
    ApplyProperties();
    if (t == BodyType::Static) v = {}, w = 0;
    SetVelocity(v);
    SetAngularVelocity(w);
}

Vec2 Rigidbody2D::velocity() const {
    if (auto* b = BodyOf(body_)) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    return velocity_;
}
void Rigidbody2D::SetVelocity(Vec2 v) {
    velocity_ = v;
    if (auto* b = BodyOf(body_)) b->SetLinearVelocity({v.x, v.y});
}
float Rigidbody2D::angularVelocity() const {
    if (auto* b = BodyOf(body_)) return b->GetAngularVelocity() * kRad2Deg;
    return angularVelocity_;
}
void Rigidbody2D::SetAngularVelocity(float d) {
    angularVelocity_ = d;
    // An input of 180 degrees per second reaches Box2D as about 3.14 radians per second.
    if (auto* b = BodyOf(body_)) b->SetAngularVelocity(d * kDeg2Rad);
}

float Rigidbody2D::mass() const {
    if (mass_ > 0) return mass_;
    if (auto* b = BodyOf(body_)) {
        if (b->GetType() == b2_dynamicBody) return b->GetMass();
    }
    return 1.0f;
}
void Rigidbody2D::SetMass(float kg) {
    // Zero or a negative value clears the explicit mass, so the one computed from the colliders
    // applies again.
    mass_ = kg > 0 ? kg : 0;
    ApplyMass();
}

namespace {
// Radius (world units) of the disc whose inertia a body without colliders gets.
constexpr float kBareBodyRadius = 0.05f;
}  // namespace

void Rigidbody2D::ApplyMass() {
    massDirty_ = false;
    b2Body* b = BodyOf(body_);
    if (!b) return;
    // Starting from the fixture-derived mass keeps repeated calls from scaling an already scaled
    // inertia.
    b->ResetMassData();
    if (b->GetType() != b2_dynamicBody) return;
    b2MassData md;
    b->GetMassData(&md);
    if (mass_ > 0) {
        // Inertia scales with mass for an unchanged shape: fixtures giving mass 2 and inertia 0.5
        // with mass_ 6 yield ratio 3 and inertia 1.5. A zero fixture mass gives ratio 0, which
        // leads into the disc fallback below.
        float ratio = md.mass > 0 ? mass_ / md.mass : 0.0f;
        md.I = md.I * ratio;
        md.mass = mass_;
    }
    // A body without colliders (or with all of them switched off) would get no
    // rotational inertia from Box2D and could not turn at all: a hinged chain of
    // such bodies locks into a rigid rod. Give it the inertia of a small disc.
    if (md.I <= 0 && !b->IsFixedRotation()) {
        md.center = b2Vec2(0, 0);
        // Solid disc formula, half m r squared: a mass of 2 gives 0.5 * 2 * 0.05 * 0.05 = 0.0025.
        md.I = 0.5f * md.mass * kBareBodyRadius * kBareBodyRadius;
    }
    b->SetMassData(&md);
}

void Rigidbody2D::SetGravityScale(float s) {
    gravityScale_ = s;
    ApplyProperties();
}
void Rigidbody2D::SetDrag(float d) {
    drag_ = d;
    ApplyProperties();
}
void Rigidbody2D::SetAngularDrag(float d) {
    angularDrag_ = d;
    ApplyProperties();
}
void Rigidbody2D::SetFixedRotation(bool on) {
    fixedRotation_ = on;
    ApplyProperties();
}
void Rigidbody2D::SetSimulated(bool on) {
    simulated_ = on;
    ApplyProperties();
}

void Rigidbody2D::AddForce(Vec2 f, ForceMode2D mode) {
    if (auto* b = BodyOf(body_)) {
        if (mode == ForceMode2D::Force) b->ApplyForceToCenter({f.x, f.y}, true);
        else b->ApplyLinearImpulseToCenter({f.x, f.y}, true);
        return;
    }
    // Without a body, calls add up, with forces and impulses kept apart because a force acts over
    // the step's duration while an impulse changes velocity at once.
    if (mode == ForceMode2D::Force) pendingForce_ += f;
    else pendingImpulse_ += f;
}
void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
    if (auto* b = BodyOf(body_)) {
        if (mode == ForceMode2D::Force) b->ApplyTorque(t, true);
        else b->ApplyAngularImpulse(t, true);
        return;
    }
    if (mode == ForceMode2D::Force) pendingTorque_ += t;
    else pendingAngularImpulse_ += t;
}

// Only records the target, so the body does not move during the call and a later call replaces an
// earlier one.
void Rigidbody2D::MovePosition(Vec2 p) { movePosition_ = p; }
void Rigidbody2D::MoveRotation(float d) { moveRotation_ = d; }

Vec2 Rigidbody2D::position() const {
    if (auto* b = BodyOf(body_)) return {b->GetPosition().x, b->GetPosition().y};
    return transform()->position().xy();
}
float Rigidbody2D::rotation() const {
    if (auto* b = BodyOf(body_)) return b->GetAngle() * kRad2Deg;
    return transform()->rotation();
}
// A body not yet in the simulation counts as awake.
bool Rigidbody2D::IsAwake() const { return body_ ? BodyOf(body_)->IsAwake() : true; }
void Rigidbody2D::WakeUp() {
    if (auto* b = BodyOf(body_)) b->SetAwake(true);
}

}  // namespace snip
