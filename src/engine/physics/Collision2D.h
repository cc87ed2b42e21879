// `Collision2D`: what OnCollisionEnter2D / OnCollisionExit2D receive. Seen from
// the receiving side: `otherCollider` is the receiver's own collider, `collider`
// the one it touched. Filled after the physics step; valid during the callback.
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace snip {

class Collider2D;
class Rigidbody2D;

struct Collision2D {
    Ref<Collider2D> collider;          // the incoming collider
    Ref<Collider2D> otherCollider;     // the receiver's collider
    Ref<Rigidbody2D> rigidbody;        // body of the incoming collider (null: none)
    Ref<Rigidbody2D> otherRigidbody;   // body of the receiver's collider (null: none)
    Ref<GameObject> gameObject;        // object of the incoming collider
    /// Incoming body's velocity minus the receiver's at first contact, world units per second.
    Vec2 relativeVelocity;
    /// World contact points at first contact (empty for an exit or a trigger-like touch).
    std::vector<Vec2> contacts;
};

}  // namespace snip
