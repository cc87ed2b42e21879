// `FollowParent`: keeps its object at the world offset to its parent that it had
// at the start, without turning or scaling with the parent. Without a parent it
// warns once and stays inert; it stops silently when the parent is destroyed.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace snip {

class FollowParent : public Behaviour {
    SNIP_COMPONENT(FollowParent)
public:
    /// The object's own transform and its parent at the start.
    Ref<Transform> tr;
    Ref<Transform> trParent;

    void Start() override;
    void Update() override;

private:
    Vec3 posDiference;  // parent position - own position at the start, world units
};

}  // namespace snip
