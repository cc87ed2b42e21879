#include "online/GameServices.h"

#include <string>

#include "engine/core/Log.h"

namespace snip {

Event<std::int64_t, std::int64_t>& GameServices::scoresReported() {
    static Event<std::int64_t, std::int64_t> e;
    return e;
}

void GameServices::UploadScoreToLeaderBoard(std::int64_t easyScore, std::int64_t timeScore) {
    Log::Info("Leaderboard report: normal " + std::to_string(easyScore) + ", time " + std::to_string(timeScore));
    scoresReported().Raise(easyScore, timeScore);
}

}  // namespace snip
