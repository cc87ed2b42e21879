// `TButton`: a two-state image button. Its state `isOn` shows as the `on` or `off`
// sprite on the Image of its object; the button's press (bound to `Toggle` in the
// scene data) flips it. The sound and music toggle buttons build on it.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

namespace snip {

class Image;

class TButton : public Behaviour {
    SNIP_COMPONENT(TButton)
public:
    bool isOn = false;
    /// Shown while on / off.
    SpriteRef on;
    SpriteRef off;

    bool IsOn() const { return isOn; }
    /// Stores the state and shows it.
    void SetIsOn(bool value);

    /// Flips the state and shows it. Bound to the button's press in the data.
    virtual void Toggle();

protected:
    /// Puts `on` or `off` on the object's Image; throws NullReferenceError without one.
    void UpdateImage();
};

}  // namespace snip
