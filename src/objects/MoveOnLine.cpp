/*
 * Chains two tweens: an optional approach to point A, whose completion starts the endless leg to
 * point B.
 */
#include "objects/MoveOnLine.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenSystem.h"

namespace snip {

void MoveOnLine::Start() {
    Vec3 a = pointA->position();
    Vec3 d = transform()->position() - a;
    // Squared distance avoids a root; 1e-7 is about 0.0003 units. Within it the approach is
    // skipped.
    if (d.x * d.x + d.y * d.y + d.z * d.z <= kAtPointSqr) {
        OnMoveToPointComplete();
        return;
    }
    Tween::MoveToAtSpeed(gameObject(), a, speed,
                         {.ease = easetype, .onComplete = [this] { OnMoveToPointComplete(); }, .caller = this});
}

void MoveOnLine::OnMoveToPointComplete() {
    Tween::MoveToAtSpeed(gameObject(), pointB->position(), speed,
                         {.ease = easetype, .loop = LoopType::PingPong, .caller = this});
}

}  // namespace snip
