// `CollisionTrigger`: a relay that turns the contacts of its object's colliders
// into events, so that the behaviour owning the object (the creature's mouth,
// a suspension circle) can listen to a child's collider.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace snip {

class Collider2D;
struct Collision2D;

class CollisionTrigger : public Behaviour {
    SNIP_COMPONENT(CollisionTrigger)
public:
    /// A collider entered / left this object's trigger area; the argument is the other collider.
    Event<Collider2D&> onTriggerEnter;
    Event<Collider2D&> onTriggerExit;
    /// A collision with this object began / ended; the argument is the engine's record.
    Event<Collision2D&> onCollisionEnter;
    Event<Collision2D&> onCollisionExit;

    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
    void OnCollisionEnter2D(Collision2D& collision) override;
    void OnCollisionExit2D(Collision2D& collision) override;
};

}  // namespace snip
