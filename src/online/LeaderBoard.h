// `LeaderBoard`: reports the player's progress (the unlocked level of each mode) to
// the two leaderboards through the active game-services client. On its first frame it
// makes and activates the client and signs the player in unless already signed in;
// after a sign-in it started, every board whose last report was not accepted is
// reported again. The plain flags "ScoreUploaded" (normal mode) and "ScoreUploaded1"
// (time mode) say whether the last report of each board was accepted.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Behaviour.h"

namespace snip {

class LeaderBoard : public Behaviour {
    SNIP_COMPONENT(LeaderBoard)
public:
    static inline Ref<LeaderBoard> _instance;

    /// Set when a sign-in started by this behaviour succeeds.
    bool localUserAuthenticated = false;

    static constexpr const char* kNormalFlag = "ScoreUploaded";
    static constexpr const char* kTimeFlag = "ScoreUploaded1";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Reports both values when signed in by this behaviour; otherwise signs in first and
    /// then reports the stored unlocked levels instead.
    void UploadScoreToLeaderBoard(std::int64_t easyScore, std::int64_t timeScore);
    /// Reports the stored unlocked level to each board whose flag is not 1.
    void tryUploadingScoreTOLeaderboard();
    /// Opens the leaderboard screen (bound to a button).
    void showLeaderboard();

private:
    /// Signs in; on success reports what is due (`winDue`: a win waits for this sign-in).
    void SignIn(bool winDue);
    /// The answer handler of a new report to one board.
    std::function<void(bool)> Answer(bool timeMode, bool retryOnFailure);
    /// Reports sent per board (normal, time); only the latest one's answer sets the flag.
    std::uint64_t reports_[2] = {0, 0};
};

}  // namespace snip
