/*
 * Walks an index over stored positions, one tween per leg, with each completed leg calling back to
 * pick the next point. The index advances before the move, so a path starting at index 0 heads for
 * point 1 first.
 */
#include "objects/MoveOnPath.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"

namespace snip {

void MoveOnPath::SetWaypoints(std::vector<Vec3> waypoints) {
    waypoints_ = std::move(waypoints);
    waypointsSet_ = true;
}

void MoveOnPath::Start() {
    // The flag decides, not emptiness: an empty path given through SetWaypoints is kept and leads
    // to the throw for no points.
    if (!waypointsSet_) {
        waypoints_.clear();
        for (auto& p : paths) waypoints_.push_back(p->position());
        waypointsSet_ = true;
    }
    MoveToPointComplete();
}

void MoveOnPath::MoveToPointComplete() {
    const int n = static_cast<int>(waypoints_.size());
    if (n == 0) throw std::out_of_range("MoveOnPath on '" + name() + "' has no points");
    switch (loopType) {
        case LoopType::None:
            if (currentIndex == n - 1) return;  // rests at the last point
            ++currentIndex;
            break;
        case LoopType::Loop:
            currentIndex = (currentIndex + 1) % n;
            break;
        case LoopType::PingPong:
            // The direction turns before the step. With three points the index runs 0, 1, 2, 1, 0,
            // 1.
            if (plus_ == -1 && currentIndex == 0)
                plus_ = 1;
            else if (currentIndex == n - 1)
                plus_ = -plus_;
            currentIndex += plus_;
            break;
    }
    // Catches a bad starting index, and a one-point ping-pong path, which steps to -1.
    if (currentIndex < 0 || currentIndex >= n)
        throw std::out_of_range("MoveOnPath on '" + name() + "': point " + std::to_string(currentIndex) +
                                " is not on a path of " + std::to_string(n));
    Tween::MoveToAtSpeed(gameObject(), waypoints_[static_cast<size_t>(currentIndex)], speed,
                         {.ease = easeType, .onComplete = [this] { MoveToPointComplete(); }, .caller = this});
}

}  // namespace snip
