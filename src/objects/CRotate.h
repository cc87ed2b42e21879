// `CRotate`: spins its object about its own axis at a steady rate, every frame
// of game time (a spinning spike bar, a windmill).
#pragma once
#include "engine/core/Behaviour.h"

namespace snip {

class CRotate : public Behaviour {
    SNIP_COMPONENT(CRotate)
public:
    /// Degrees per second, counter-clockwise; 0 stands still (level data sets it).
    float speed = 0;

    void Update() override;
};

}  // namespace snip
