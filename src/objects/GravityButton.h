// `GravityButton`: the gravity switch in a level. Each press flips global
// gravity upside down or back to how it was when the switch started, plays the
// button sound and swaps the switch between its two looks (the `CButton` on the
// same object: the active look for normal gravity, the inactive one for
// flipped). If that `CButton` has a button control, the control takes no
// presses while gravity is flipped, so such a switch flips only once.
//
// What the level data gives it: a `CButton` with the two looks, a trigger
// collider with a `UIEvent` (the tap area), and optionally a `Button` whose
// `onClick` calls `OnClick`; presses go through that control when there is one.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace snip {

class Button;
class CButton;
class Registry;
class UIEvent;

class GravityButton : public Behaviour {
    SNIP_COMPONENT(GravityButton)
public:
    /// Gravity points the way it pointed when the level started (level data; false flips at once).
    bool isNormal = true;
    /// Played with the button sound on every flip (level data; unset: the button sound alone).
    AudioClipRef flipSound;

    /// The press: flips, applies, plays the sounds.
    void OnClick();
    /// Sets global gravity from `isNormal` and shows the matching look.
    void UpdateGravity();

    /// Global gravity as it was when the switch started.
    Vec2 origin() const { return origin_; }

    void Start() override;
    void OnDestroy() override;

private:
    void Press();

    Vec2 origin_{};
    Ref<CButton> look_;
    Ref<Button> control_;
    Ref<UIEvent> relay_;
};

void RegisterGravityButtonType(Registry& r);

}  // namespace snip
