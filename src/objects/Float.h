// `Float`: a bouncy obstacle. The bounce itself is the physics engine's (the
// collider's bounciness); the float plays its "bounce" animation whenever
// something starts touching it, and a boing when that something is the candy.
#pragma once
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace snip {

struct Collision2D;
class Float : public Behaviour {
    SNIP_COMPONENT(Float)
public:
    /// Played when the candy hits the float (level data; unset: silent).
    AudioClipRef bounceSound;

    /// The animator trigger set on every hit.
    static constexpr const char* kBounceTrigger = "bounce";

    void Start() override;
    void OnCollisionEnter2D(Collision2D& collision) override;

private:
    Ref<Animator> anim_;  // the first animator on the object or below it
};

}  // namespace snip
