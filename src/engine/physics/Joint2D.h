// `Joint2D`: ties the body on its object to `connectedBody` (null: the world).
// Anchors are points in the local frames of the two bodies. The joint is in
// the world while it is enabled and both bodies are; changes to its fields take
// effect at the next physics step. Hinge, distance, fixed and spring joints derive from it.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace snip {

class PhysicsWorld;
class Rigidbody2D;

class Joint2D : public Behaviour {
public:
    ~Joint2D() override;

    /// The other body; null ties the joint to a fixed point of the world.
    Ref<Rigidbody2D> connectedBody;
    /// Where the joint holds, in this object's local frame (world units at scale 1).
    Vec2 anchor{};
    /// Where the joint holds, in the connected body's local frame (world point when connected to the world).
    Vec2 connectedAnchor{};
    /// When the joint enters the world, connectedAnchor is computed so that it coincides
    /// with `anchor` at the current positions, unless code or data has set it since.
    /// On by default, except for distance and spring joints (whose length it would zero).
    bool autoConfigureConnectedAnchor = true;
    /// Whether the two bodies still collide with each other.
    bool enableCollision = false;

    /// The body on this object (added at Awake when missing).
    Rigidbody2D* attachedRigidbody() const;
    /// True while the joint acts in the physics world.
    bool inWorld() const { return joint_ != nullptr; }
    /// The world point of `anchor` and of `connectedAnchor`.
    Vec2 worldAnchor() const;
    Vec2 worldConnectedAnchor() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// What kind of constraint this is and its settings, as the world builds it.
    struct Setup {
        enum Kind { Hinge, Distance, Fixed, Spring } kind = Hinge;
        float v[6] = {};
        bool f[3] = {};
        bool operator==(const Setup&) const = default;
    };
    virtual Setup MakeSetup() const = 0;

protected:
    /// Called by the world when it builds the joint from current positions (auto distances).
    virtual void ConfigureAtCreation(float /*currentDistance*/) {}

private:
    friend class PhysicsWorld;
    void* joint_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    // What the joint was made from.
    struct Built {
        Rigidbody2D* a = nullptr;
        Rigidbody2D* b = nullptr;
        Vec2 anchor, connectedAnchor;
        bool collide = false;
        Setup setup;
        bool operator==(const Built&) const = default;
    };
    Built built_;
    Vec2 autoConnectedAnchor_{};  // the value auto-configuration last wrote
    Ref<Rigidbody2D> lastConnected_;
    bool hadConnected_ = false;
};

/// A pin: the bodies turn freely about the anchor. Limits and motor in degrees.
class HingeJoint2D final : public Joint2D {
    SNIP_COMPONENT(HingeJoint2D)
public:
    bool useLimits = false;
    /// Allowed turn of the connected body against this one, degrees from the angle at creation.
    float lowerAngle = 0, upperAngle = 359;
    bool useMotor = false;
    /// Degrees per second; N·m.
    float motorSpeed = 0, maxMotorTorque = 10000;
    Setup MakeSetup() const override;
};

/// Keeps the anchors `distance` apart, or at most that far with maxDistanceOnly (a rope).
class DistanceJoint2D final : public Joint2D {
    SNIP_COMPONENT(DistanceJoint2D)
public:
    DistanceJoint2D() { autoConfigureConnectedAnchor = false; }
    /// Take `distance` from the current positions when the joint enters the world.
    bool autoConfigureDistance = true;
    /// World units.
    float distance = 1.0f;
    bool maxDistanceOnly = false;
    Setup MakeSetup() const override;

protected:
    void ConfigureAtCreation(float currentDistance) override;

private:
    float autoDistance_ = 1.0f;
};

/// Welds the bodies in their relative pose at creation; a frequency > 0 makes it springy.
class FixedJoint2D final : public Joint2D {
    SNIP_COMPONENT(FixedJoint2D)
public:
    /// Hz (0: rigid) and 0..1.
    float frequency = 0, dampingRatio = 0;
    Setup MakeSetup() const override;
};

/// A spring between the anchors with rest length `distance`.
class SpringJoint2D final : public Joint2D {
    SNIP_COMPONENT(SpringJoint2D)
public:
    SpringJoint2D() { autoConfigureConnectedAnchor = false; }
    bool autoConfigureDistance = true;
    /// World units.
    float distance = 1.0f;
    /// Hz (0: rigid rod) and 0..1.
    float frequency = 1.0f, dampingRatio = 0.0f;
    Setup MakeSetup() const override;

protected:
    void ConfigureAtCreation(float currentDistance) override;

private:
    float autoDistance_ = 1.0f;
};

}  // namespace snip
