#include "objects/Rb2DFollowTarget.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"

namespace snip {

void Rb2DFollowTarget::Start() { rb_ = GetComponent<Rigidbody2D>(); }

void Rb2DFollowTarget::FixedUpdate() {
    Transform* t = target.get();
    if (!t) return;
    // A missing body is level data without one: reaching through the null handle reports it.
    rb_->MovePosition(t->position().xy());
}

}  // namespace snip
