#include "objects/CRotate.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace snip {

void CRotate::Update() {
    // Kept within one turn so that a long level loses no precision.
    float angle = std::fmod(transform()->localRotation() + speed * Time::deltaTime, 360.0f);
    transform()->SetLocalRotation(angle);
}

}  // namespace snip
