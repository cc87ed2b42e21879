// `GameServices`: the game's door to the platform's game-services client (sign-in,
// leaderboards). No platform client is connected in this build, so the local player
// is never signed in and nothing is reported; the level controller asks `IsSignedIn`
// before it reports progress.
#pragma once
#include <cstdint>

#include "engine/core/Event.h"

namespace snip {

class GameServices {
public:
    /// Whether the local player is signed in. False until a platform client signs one in.
    static bool IsSignedIn() { return signedIn_; }
    /// Set by a platform client (and by tests standing in for one).
    static void SetSignedIn(bool on) { signedIn_ = on; }

    /// Reports the unlocked level of each mode to the two leaderboards. Without a
    /// platform client nobody is signed in, so this only raises `scoresReported`.
    static void UploadScoreToLeaderBoard(std::int64_t easyScore, std::int64_t timeScore);
    /// Raised by every report with the normal-mode and time-mode values.
    static Event<std::int64_t, std::int64_t>& scoresReported();

private:
    static inline bool signedIn_ = false;
};

}  // namespace snip
