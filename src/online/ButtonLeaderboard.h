// `ButtonLeaderboard`: the home screen's leaderboard button. The leaderboard lives on
// the persistent object, which scene data cannot point at, so the button reaches it
// through LeaderBoard::_instance.
#pragma once
#include "engine/core/Behaviour.h"

namespace snip {

class ButtonLeaderboard : public Behaviour {
    SNIP_COMPONENT(ButtonLeaderboard)
public:
    /// Bound to the button: the click sound, then the leaderboard screen.
    void OnClick();
};

}  // namespace snip
