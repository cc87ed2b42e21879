// `Collider2D`: the shape of an object for contacts, triggers, pointer presses
// and point queries. It belongs to the body on its object or on its nearest
// ancestor (a compound body); without any body it is static. Contacts name the
// collider's own object. Circle, box and polygon colliders derive from it.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace snip {

class PhysicsWorld;
class Rigidbody2D;

class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    /// A trigger reports OnTriggerEnter2D / Exit2D and pushes nothing.
    bool isTrigger = false;
    /// kg per square world unit; makes the body's mass unless the body's mass is set.
    float density = 1.0f;
    float friction = 0.4f;
    /// Restitution 0..1.
    float bounciness = 0.0f;
    /// Lets an AreaEffector2D on the same object act through this (trigger) collider.
    bool usedByEffector = false;
    /// Local offset of the shape's centre in the object's frame (scaled with it).
    Vec2 offset{};

    /// The body this collider moves with: its object's or the nearest ancestor's; null when static.
    Rigidbody2D* attachedRigidbody() const;
    /// World axis-aligned bounds of the shape.
    Bounds bounds() const;
    /// Whether a world point lies inside the shape.
    bool OverlapPoint(Vec2 point) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// A convex outline or a circle, in the object's local frame (offset applied, before scale).
    struct Shape {
        bool circle = true;
        Vec2 center{};
        float radius = 0;
        std::vector<Vec2> points;  // polygon outline, counter-clockwise or not
        bool operator==(const Shape&) const = default;
    };
    virtual Shape LocalShape() const = 0;

private:
    friend class PhysicsWorld;
    void* fixture_ = nullptr;        // the world's fixture while in the world
    PhysicsWorld* world_ = nullptr;  // set while registered
    Rigidbody2D* owner_ = nullptr;   // the body the fixture is on (null: the static ground)
    // What the fixture was made from (compared at each step to notice changes).
    struct Built {
        Shape shape;  // in the owner's frame
        bool trigger = false;
        float density = 0, friction = 0, bounciness = 0;
        int layer = 0;
        bool operator==(const Built&) const = default;
    };
    Built built_;
    unsigned seenVersion_ = ~0u;  // transform version when the owner was last looked up
};

/// A circle: `radius` world units at scale 1 (scaled by the larger of the x and y scales).
class CircleCollider2D final : public Collider2D {
    SNIP_COMPONENT(CircleCollider2D)
public:
    float radius = 0.5f;
    Shape LocalShape() const override;
};

/// An axis-aligned box in the object's frame, `size` world units at scale 1.
class BoxCollider2D final : public Collider2D {
    SNIP_COMPONENT(BoxCollider2D)
public:
    Vec2 size{1, 1};
    Shape LocalShape() const override;
};

/// A convex polygon of up to 8 points (a concave outline is replaced by its hull).
class PolygonCollider2D final : public Collider2D {
    SNIP_COMPONENT(PolygonCollider2D)
public:
    std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    Shape LocalShape() const override;
};

}  // namespace snip
