#include "objects/CollisionTrigger.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"

namespace snip {

// An event without listeners raises nothing, so a relay nobody listens to ignores its contacts.
void CollisionTrigger::OnTriggerEnter2D(Collider2D& other) { onTriggerEnter.Raise(other); }
void CollisionTrigger::OnTriggerExit2D(Collider2D& other) { onTriggerExit.Raise(other); }
void CollisionTrigger::OnCollisionEnter2D(Collision2D& collision) { onCollisionEnter.Raise(collision); }
void CollisionTrigger::OnCollisionExit2D(Collision2D& collision) { onCollisionExit.Raise(collision); }

}  // namespace snip
