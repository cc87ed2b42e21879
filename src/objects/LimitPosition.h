// `LimitPosition`: keeps its object's x and y inside a box, after every other
// per-frame update (so it clamps where movers put the object in the same frame).
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace snip {

class LimitPosition : public Behaviour {
    SNIP_COMPONENT(LimitPosition)
public:
    /// The box's corners, world units (level data).
    Vec2 maxXAndY;
    Vec2 minXAndY;

    void LateUpdate() override;
};

}  // namespace snip
