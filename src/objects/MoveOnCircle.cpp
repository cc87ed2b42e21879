#include "objects/MoveOnCircle.h"

#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace snip {

void MoveOnCircle::Update() {
    // Kept within one turn so that a long level loses no precision.
    constexpr float kTurn = 2 * std::numbers::pi_v<float>;
    currentAngle = std::fmod(currentAngle + Time::deltaTime * speed, kTurn);
    // A missing centre is level data without one: reaching through the null handle reports it.
    Vec3 c = center->position();
    transform()->SetPosition({c.x + std::cos(currentAngle) * radius, c.y + std::sin(currentAngle) * radius, 0});
}

}  // namespace snip
