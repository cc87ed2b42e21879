// `Star`: a collectible of the level, a star or (tagged "Ruby") a ruby. It bobs
// gently unless told not to, and when the candy passes through its trigger area it
// is collected: a star counts towards the level's result (Stars), a ruby adds one
// to the player's ruby balance at once.
#pragma once
#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

class Star : public Behaviour {
    SNIP_COMPONENT(Star)
public:
    /// Bob up and down by 0.07 world units at 0.1 units per second.
    bool moveUpDown = true;

    /// Sets up the bobbing after a random delay of 0 to 1 second, so that the
    /// collectibles of one level move out of step.
    void Start() override;
    /// The candy's own collider (tag "Candy") collects it; anything else is ignored.
    void OnTriggerEnter2D(Collider2D& other) override;

private:
    void StartBobbing();
    void SpawnEffect();
};

void RegisterStarType(Registry& r);

}  // namespace snip
