// `Spike`: a hazard, standing, gliding or spinning. When a bubble's inner
// collider enters its trigger area the bubble bursts, taking the candy it
// carries with it; when the candy's core enters, the candy breaks. The candy's
// outer rim may brush the spike unharmed.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace snip {

class Collider2D;
class Spike : public Behaviour {
    SNIP_COMPONENT(Spike)
public:
    /// Played when the spike bursts a bubble or breaks the candy (level data; unset: silent).
    AudioClipRef hitSound;

    /// Tag of a bubble's inner collider (a child of the bubble).
    static constexpr const char* kBubbleCoreTag = "Bubble2";
    /// Tag of the candy's inner core (a child of the candy).
    static constexpr const char* kCandyCoreTag = "Candy2";

    void OnTriggerEnter2D(Collider2D& other) override;

private:
    void Hit();
};

}  // namespace snip
