// `MoveOnPath`: moves its object from point to point along a path at a steady
// speed, once, in a loop or back and forth. Stars bob with it; level data may
// put it on any object.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenSystem.h"

namespace snip {

class MoveOnPath : public Behaviour {
    SNIP_COMPONENT(MoveOnPath)
public:
    /// The points of the path, in order; their world positions are taken at start.
    std::vector<Ref<Transform>> paths;
    /// World units per second.
    float speed = 0.7f;
    /// None stops at the last point, Loop goes from the last point straight to the first,
    /// PingPong turns round at either end.
    LoopType loopType = LoopType::None;
    EaseType easeType = EaseType::Linear;
    /// The point the object is at or moving to (0-based).
    int currentIndex = 0;

    /// Gives the path as world positions instead of `paths`; call before the behaviour starts.
    void SetWaypoints(std::vector<Vec3> waypoints);
    /// Chooses the next point and starts the leg to it (also the end-of-leg callback).
    void MoveToPointComplete();

    void Start() override;

    const std::vector<Vec3>& waypoints() const { return waypoints_; }

private:
    int plus_ = 1;  // step direction while ping-ponging
    std::vector<Vec3> waypoints_;
    bool waypointsSet_ = false;
};

}  // namespace snip
