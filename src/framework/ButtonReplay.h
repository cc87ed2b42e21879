// `ButtonReplay`: reloads the scene being played, at once or after a yes/no
// question shown over the current dialog.
#pragma once
#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

class ButtonReplay : public Behaviour {
    SNIP_COMPONENT(ButtonReplay)
public:
    /// Ask "Do you want to replay the game ?" first.
    bool showConfirmDialog = false;
    bool useScreenFader = false;

    static constexpr const char* kQuestion = "Do you want to replay the game ?";

    /// Bound to the button's press: the question or Replay, then the button click.
    void OnClick();
    /// CUtils::ReloadScene(useScreenFader).
    void Replay();
};

void RegisterButtonReplayType(Registry& r);

}  // namespace snip
