// `HomeController`: the home screen. For now it holds only the two static mode
// flags that the home screen sets when the player picks a mode (exactly one of
// them), read by the level scene, the stars counter and the level selection.
#pragma once
#include "engine/core/Behaviour.h"

namespace snip {

class HomeController : public Behaviour {
    SNIP_COMPONENT(HomeController)
public:
    /// Normal mode was picked.
    static inline bool easySelect = false;
    /// Time mode was picked (every level has a countdown).
    static inline bool timeSelect = false;
};

}  // namespace snip
