// `LightningRegion`: switches its first child, the lightning, on and off at a
// fixed period of game time: `activeTime` seconds on, `activeTime` seconds off,
// starting from `isOn`. The switched-off lightning is deactivated, so it has no
// collider in the world. The period stands still while the game is paused.
#pragma once
#include "engine/core/Behaviour.h"

namespace snip {

class LightningRegion : public Behaviour {
    SNIP_COMPONENT(LightningRegion)
public:
    /// The lightning is active (level data sets the starting phase).
    bool isOn = true;
    /// Length of each on phase and each off phase, seconds of game time.
    float activeTime = 3.5f;

    /// Inverts `isOn` and applies it.
    void Switch();
    /// Activates the first child while `isOn`, deactivates it otherwise.
    void UpdateUI();

    void Start() override;

private:
    Routine Repeat();
};

}  // namespace snip
