// `Lightning`: an electric band. When the candy's outer collider enters its
// trigger area (the rim counts, unlike at a spike), the bubble carrying the candy
// bursts and the candy is destroyed. A bubble without a candy passes unharmed.
// A `LightningRegion` above it switches it on and off.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace snip {

class Collider2D;
class Lightning : public Behaviour {
    SNIP_COMPONENT(Lightning)
public:
    /// Played when the lightning destroys the candy (level data; unset: silent).
    AudioClipRef zapSound;

    /// Tag of the candy's own object, its outer collider.
    static constexpr const char* kCandyTag = "Candy";

    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace snip
