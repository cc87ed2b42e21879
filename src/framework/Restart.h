// `Restart`: a development aid that reloads the current scene at once (no fade)
// when its object is pressed or when a third finger touches the screen.
#pragma once
#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

class Restart : public Behaviour {
    SNIP_COMPONENT(Restart)
public:
    void OnMouseDown() override;
    /// More than two touches, one of them new this frame: reload. Only a new touch
    /// counts, so a hand kept on the screen does not reload every frame.
    void Update() override;
};

void RegisterRestartType(Registry& r);

}  // namespace snip
