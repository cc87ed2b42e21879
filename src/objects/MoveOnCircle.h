// `MoveOnCircle`: carries its object round a circle about a centre object at a
// steady angular speed, every frame of game time (an orbiting spike, a circling
// rope anchor). The angle grows before the object is placed, so on its first
// frame the object already stands that frame's time along the circle.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace snip {

class MoveOnCircle : public Behaviour {
    SNIP_COMPONENT(MoveOnCircle)
public:
    /// World units from the centre.
    float radius = 1;
    /// Radians per second; positive turns counter-clockwise.
    float speed = 1;
    /// Radians from the centre's x axis (level data may set the starting angle).
    float currentAngle = 0;
    /// What it circles (level data).
    Ref<Transform> center;

    void Update() override;
};

}  // namespace snip
