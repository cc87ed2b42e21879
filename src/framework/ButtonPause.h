// `ButtonPause`: the pause button of the level screen: shows the pause dialog in
// place of any other and stops game time (time scale 0) until a dialog button
// sets it back.
#pragma once
#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

class ButtonPause : public Behaviour {
    SNIP_COMPONENT(ButtonPause)
public:
    /// Bound to the button's press in the scene data.
    void OnClick();
};

void RegisterButtonPauseType(Registry& r);

}  // namespace snip
