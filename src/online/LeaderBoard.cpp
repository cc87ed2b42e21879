#include "online/LeaderBoard.h"

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/CPlayerPrefs.h"
#include "online/GameServices.h"

namespace snip {

namespace {
GameServicesClient& Client() {
    GameServicesClient* c = GameServices::Active();
    if (!c) throw NullReferenceError("LeaderBoard: no game-services client is active");
    return *c;
}
std::int64_t StoredLevel(bool timeMode) {
    return CPlayerPrefs::GetInt(timeMode ? "unlocked_level_time" : "unlocked_level", 1);
}
}  // namespace

// Each answer writes only its own board's flag, only while the behaviour lives, and
// only for the board's latest report: the late acceptance of an older report must not
// mark a newer one, still unanswered or refused, as accepted.
std::function<void(bool)> LeaderBoard::Answer(bool timeMode, bool retryOnFailure) {
    Ref<LeaderBoard> self(this);
    std::uint64_t report = ++reports_[timeMode];
    return [self, timeMode, retryOnFailure, report](bool ok) {
        if (!self) return;
        if (ok) {
            if (self->reports_[timeMode] == report) PlayerPrefs::SetInt(timeMode ? kTimeFlag : kNormalFlag, 1);
        } else if (retryOnFailure) {
            self->tryUploadingScoreTOLeaderboard();
        }
    };
}

void LeaderBoard::Awake() { _instance = this; }

void LeaderBoard::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void LeaderBoard::Start() {
    auto client = GameServices::MakeFromSettings();
    client->Initialise(true);
    GameServices::Activate(client);
    if (client->IsSignedIn()) return;
    SignIn(false);
}

void LeaderBoard::SignIn(bool winDue) {
    Ref<LeaderBoard> self(this);
    Client().SignIn([self, winDue](bool ok) {
        if (!self) return;
        if (ok) {
            self->localUserAuthenticated = true;
            // A win's progress waits for this sign-in: the retry reports the stored levels
            // of the boards not marked accepted, so both are marked due (flags left at 1
            // by an earlier run would otherwise drop the win's report).
            if (winDue) {
                PlayerPrefs::SetInt(kNormalFlag, 0);
                PlayerPrefs::SetInt(kTimeFlag, 0);
            }
            self->tryUploadingScoreTOLeaderboard();
            Log::Info("Local User Authenticated");
        } else {
            Log::Info("some error Local User not Authenticated");
        }
    });
}

void LeaderBoard::UploadScoreToLeaderBoard(std::int64_t easyScore, std::int64_t timeScore) {
    if (!localUserAuthenticated) {
        Log::Info("Local User not authenticated trying to authenticate first");
        SignIn(true);
        return;
    }
    Log::Info("Trying to upload score to leaderboards");
    PlayerPrefs::SetInt(kNormalFlag, 0);
    PlayerPrefs::SetInt(kTimeFlag, 0);
    Client().ReportScore(easyScore, GameServices::NormalBoard(), Answer(false, true));
    Client().ReportScore(timeScore, GameServices::TimeBoard(), Answer(true, true));
}

void LeaderBoard::tryUploadingScoreTOLeaderboard() {
    if (PlayerPrefs::GetInt(kNormalFlag, 0) != 1)
        Client().ReportScore(StoredLevel(false), GameServices::NormalBoard(), Answer(false, false));
    if (PlayerPrefs::GetInt(kTimeFlag, 0) != 1)
        Client().ReportScore(StoredLevel(true), GameServices::TimeBoard(), Answer(true, false));
}

void LeaderBoard::showLeaderboard() { Client().ShowLeaderboard(); }

}  // namespace snip
