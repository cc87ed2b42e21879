/*
 * Picks the leaderboard client from the settings and supplies the local one, which keeps one best
 * score per board in PlayerPrefs and calls back before returning. It also holds the dialog display
 * offered by the client base class. Scores enter through UploadScoreToLeaderBoard, which hands
 * them to the LeaderBoard if there is one and then raises scoresReported.
 */
#include "online/GameServices.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneLoader.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/DialogController.h"
#include "framework/Settings.h"
#include "online/HttpGameServices.h"
#include "online/LeaderBoard.h"
#include "online/LeaderboardDialog.h"

namespace snip {

void GameServicesClient::ShowLeaderboard() {
    if (!DialogController::instance) throw NullReferenceError("ShowLeaderboard: there is no dialog controller");
    // The copy is made in the dialog controller's own scene.
    Scene& scene = *DialogController::instance->gameObject()->scene();
    GameObject* copy = scene.Instantiate(*TemplateLibrary::Get("LeaderboardDialog"));
    auto* dialog = copy->GetComponent<LeaderboardDialog>();
    if (!dialog) {
        // Removes the unusable copy before throwing, so that it does not stay in the scene.
        scene.DestroyImmediate(copy);
        throw NullReferenceError("ShowLeaderboard: the LeaderboardDialog template has no LeaderboardDialog");
    }
    dialog->dialogType = DialogType::Ok;
    DialogController::instance->ShowDialog(dialog, DialogShow::REPLACE_CURRENT);
}

namespace {
// Gives each board its own saved entry: "normal" is kept under "leaderboard_best_normal".
std::string BestKey(const std::string& board) { return "leaderboard_best_" + board; }
}  // namespace

void LocalGameServices::SignIn(Done done) {
    if (debug_) Log::Info("Local game services: signed in");
    if (done) done(true);
}

// Only a higher value is stored: with a best of 40, a report of 35 or 40 changes nothing and 41
// replaces it. The callback gets true in all these cases, and may be empty.
void LocalGameServices::ReportScore(std::int64_t value, const std::string& board, Done done) {
    if (debug_) Log::Info("Local game services: report " + std::to_string(value) + " to " + board);
    // The saved data's integers are 32-bit; unlocked levels are far below that.
    if (value > Best(board) && value <= INT32_MAX) PlayerPrefs::SetInt(BestKey(board), static_cast<std::int32_t>(value));
    if (done) done(true);
}

// Succeeds with one line, or with an empty list when no score above 0 is saved.
void LocalGameServices::LoadBoard(const std::string& board, BoardDone done) {
    std::vector<BoardEntry> lines;
    if (std::int64_t best = Best(board); best > 0) lines.push_back({1, "You", best, true});
    if (done) done(true, std::move(lines));
}

// A board never saved reads as 0, so a first report must be above 0 to be kept.
std::int64_t LocalGameServices::Best(const std::string& board) { return PlayerPrefs::GetInt(BestKey(board), 0); }

// A set factory overrides the settings. Otherwise "http" is used only with a non-empty address,
// and the other cases end at the local client, with a warning unless "local" was chosen or left as
// the default.
std::shared_ptr<GameServicesClient> GameServices::MakeFromSettings() {
    if (factory) return factory();
    std::string kind = Settings::GetString("/leaderboard/client", "local");
    if (kind == "http") {
        std::string url = Settings::GetString("/leaderboard/serverUrl");
        if (!url.empty()) return std::make_shared<HttpGameServices>(url);
        Log::Warning("Leaderboard: the http client needs /leaderboard/serverUrl; the local client is used");
    } else if (kind != "local") {
        Log::Warning("Leaderboard: unknown client \"" + kind + "\"; the local client is used");
    }
    return std::make_shared<LocalGameServices>();
}

std::string GameServices::NormalBoard() { return Settings::GetString("/leaderboard/boards/normal", "normal"); }
std::string GameServices::TimeBoard() { return Settings::GetString("/leaderboard/boards/time", "time"); }

// The function-local static is built on the first call, so listeners can subscribe at any time and
// share one event with the code that raises it.
Event<std::int64_t, std::int64_t>& GameServices::scoresReported() {
    static Event<std::int64_t, std::int64_t> e;
    return e;
}

void GameServices::UploadScoreToLeaderBoard(std::int64_t easyScore, std::int64_t timeScore) {
    if (LeaderBoard::_instance) LeaderBoard::_instance->UploadScoreToLeaderBoard(easyScore, timeScore);
    // Raised even without a LeaderBoard, so listeners still learn of the scores.
    scoresReported().Raise(easyScore, timeScore);
}

}  // namespace snip
