// `ButtonPlay`: a play button kept for the scene data: its press does nothing
// (the screens that need a play action bind their own handler).
#pragma once
#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

class ButtonPlay : public Behaviour {
    SNIP_COMPONENT(ButtonPlay)
public:
    /// Kept for the data; no code reads them.
    int gotoIndex = 1;
    bool useScreenFader = false;

    /// Bound to the button's press; does nothing.
    void OnClick() {}
};

void RegisterButtonPlayType(Registry& r);

}  // namespace snip
