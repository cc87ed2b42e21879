// `Rb2DFollowTarget`: moves its object's rigid body onto a target transform at
// every physics step. A cut rope's last link follows the candy with it, so the
// piece hanging from the candy comes along without pulling on it.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace snip {

class Rigidbody2D;

class Rb2DFollowTarget : public Behaviour {
    SNIP_COMPONENT(Rb2DFollowTarget)
public:
    /// What to follow (x and y only); set by whoever adds the behaviour. Following
    /// stops silently once the target is gone.
    Ref<Transform> target;

    void Start() override;
    void FixedUpdate() override;

private:
    Ref<Rigidbody2D> rb_;
};

}  // namespace snip
