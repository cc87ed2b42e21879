// `AreaEffector2D`: pushes every dynamic body inside its object's trigger
// colliders (those with usedByEffector) with a force each physics step, and
// slows them with drag. Blowers switch forceMagnitude on and off.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace snip {

class AreaEffector2D final : public Behaviour {
    SNIP_COMPONENT(AreaEffector2D)
public:
    /// Direction of the force, degrees counter-clockwise from the x axis of the
    /// object (or of the world with useGlobalAngle).
    float forceAngle = 0;
    bool useGlobalAngle = false;
    /// Newtons.
    float forceMagnitude = 0;
    /// Linear and angular damping per second applied inside the area.
    float drag = 0, angularDrag = 0;

    /// The force's world direction (unit vector).
    Vec2 forceDirection() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace snip
