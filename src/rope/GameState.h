// `GameState`: process-wide switches of play that outlive a scene. The slide rails
// set `usingSlider` while one of them is held; the swipe cutter then ignores mouse
// swipes so that moving a handle does not cut ropes.
#pragma once

namespace snip {

class GameState {
public:
    /// A slide rail is being held (false at start).
    static inline bool usingSlider = false;
};

}  // namespace snip
