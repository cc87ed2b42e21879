// `Slide`: a handle that the player drags along a straight rail, moving a body
// with it (most often the handle's own body, which holds a rope's end). The rail
// is the x axis of the slide's parent, from -`sliderLength` to +`sliderLength`;
// the handle keeps local y 0. While a slide is held, `GameState::usingSlider` is
// set, so that mouse swipes cut nothing; letting go gives cutting back from the
// next frame.
//
// What the level data gives it: `rb` (its own body when none is set), a
// collider on the slide's object to press and `slideSound`.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace snip {

class Registry;
class Rigidbody2D;

class Slide : public Behaviour {
    SNIP_COMPONENT(Slide)
public:
    /// Half the rail's length, in the local units of the slide's parent.
    float sliderLength = 1.95f;
    /// The handle's top speed along the rail, parent-local units per second.
    float maxSpeed = 20;
    /// The body the slide moves (level data; its own body when not set).
    Ref<Rigidbody2D> rb;
    /// The handle's local x at the end of the last frame (where the last move takes it).
    float lastX = 0;
    /// Played when the handle is taken (level data; none: silent).
    AudioClipRef slideSound;

    /// True between a press on this slide and its release.
    bool held() const { return held_; }

    void Awake() override;
    void Start() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    Rigidbody2D* Body();
    void Release();
    bool held_ = false;
    bool movePending_ = false;  // a move-to issued this frame, not yet stepped
    float pendingX_ = 0;
};

void RegisterSlideType(Registry& r);

}  // namespace snip
