// `Rigidbody2D`: puts its object under 2D physics. The body takes its pose from
// the transform when it enters the world, moves it after every step, and is
// teleported when code moves the transform. Colliders on the object and on
// descendants without a body of their own make up its shape.
#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/CodecFwd.h"

namespace snip {

class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };
template <>
struct EnumNames<BodyType> {
    static constexpr const char* names[] = {"Dynamic", "Kinematic", "Static"};
};

/// Force: acts over the coming fixed step (N). Impulse: changes the velocity at once (N·s).
enum class ForceMode2D { Force, Impulse };
template <>
struct EnumNames<ForceMode2D> {
    static constexpr const char* names[] = {"Force", "Impulse"};
};

class Rigidbody2D final : public Component {
    SNIP_COMPONENT(Rigidbody2D)
public:
    ~Rigidbody2D() override;

    BodyType bodyType() const { return type_; }
    void SetBodyType(BodyType t);
    /// Kinematic (true) or dynamic (false).
    bool isKinematic() const { return type_ == BodyType::Kinematic; }
    void SetIsKinematic(bool on) { SetBodyType(on ? BodyType::Kinematic : BodyType::Dynamic); }

    /// World units per second.
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    /// Mass in kg. Unless set, it comes from the colliders' density × area (1 without colliders).
    float mass() const;
    /// A positive mass replaces the density-based one (inertia scaled alike); 0 goes back to density.
    void SetMass(float kg);
    bool useAutoMass() const { return mass_ <= 0; }

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float s);
    /// Linear and angular damping per second (default 0 and 0.05).
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool fixedRotation() const { return fixedRotation_; }
    void SetFixedRotation(bool on);
    /// Off: the body and its colliders and joints take no part in physics (contacts end).
    bool simulated() const { return simulated_; }
    void SetSimulated(bool on);

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    /// N·m (Force) or N·m·s (Impulse), counter-clockwise.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    /// Moves the body to a world point during the next step: the body gets the
    /// velocity that reaches it in one fixed step (a kinematic body then stops there).
    void MovePosition(Vec2 position);
    /// Degrees; like MovePosition for the rotation.
    void MoveRotation(float degrees);

    /// World position and rotation (degrees) of the body, the transform's until it is in the world.
    Vec2 position() const;
    float rotation() const;
    bool IsAwake() const;
    void WakeUp();

    /// True while the body exists in the physics world.
    bool inWorld() const { return body_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    void ApplyProperties();
    void ApplyMass();

    void* body_ = nullptr;           // the world's body while this is in the world
    PhysicsWorld* world_ = nullptr;  // set while registered
    BodyType type_ = BodyType::Dynamic;
    Vec2 velocity_{};
    float angularVelocity_ = 0;
    float mass_ = 0;
    float gravityScale_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool fixedRotation_ = false;
    bool simulated_ = true;
    // Waiting for the body to enter the world.
    Vec2 pendingForce_{}, pendingImpulse_{};
    float pendingTorque_ = 0, pendingAngularImpulse_ = 0;
    // Carried out in the next step.
    std::optional<Vec2> movePosition_;
    std::optional<float> moveRotation_;
    // The pose last written to or read from the transform (world), to notice moves by code.
    Vec2 syncedPosition_{};
    float syncedRotation_ = 0;
    bool massDirty_ = true;
};

}  // namespace snip
