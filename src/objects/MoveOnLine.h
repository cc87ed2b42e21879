// `MoveOnLine`: glides its object back and forth between two points at a steady
// speed for as long as it exists. Placed away from the first point, it first
// travels there. The points' positions are taken as each leg starts; later
// motion of the point objects is not followed.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/tween/Easing.h"

namespace snip {

class MoveOnLine : public Behaviour {
    SNIP_COMPONENT(MoveOnLine)
public:
    /// The two ends of the line (level data).
    Ref<Transform> pointA, pointB;
    /// World units per second.
    float speed = 0.7f;
    EaseType easetype = EaseType::Linear;

    /// The object counts as on point A within this squared distance, world units².
    static constexpr float kAtPointSqr = 1e-7f;

    /// Starts the endless back and forth between where the object is now and point B.
    void OnMoveToPointComplete();

    void Start() override;
};

}  // namespace snip
