// The game-services client: sign-in, leaderboard reports and the leaderboard screen,
// behind one interface with two clients, chosen by the setting /leaderboard/client:
//  - "local": the player is always signed in; the best value of each board is kept in
//    the saved data and the screen shows those.
//  - "http": our leaderboard server (/leaderboard/serverUrl). Signing in registers the
//    player once and keeps the id and secret in the preference store; reports carry the
//    secret, so nobody else can write this player's scores.
// `GameServices` holds the client that is active (the social platform); `LeaderBoard`
// makes and activates it, the level controller asks it whether the player is signed in.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace snip {

/// One line of a board as the leaderboard screen shows it.
struct BoardEntry {
    std::int64_t rank = 0;  // 1-based; 0 when unknown
    std::string player;
    std::int64_t value = 0;
    bool self = false;  // the local player
};

class GameServicesClient {
public:
    using Done = std::function<void(bool success)>;
    using BoardDone = std::function<void(bool success, std::vector<BoardEntry> entries)>;
    virtual ~GameServicesClient() = default;

    /// Default configuration; `debugLogging` writes each call to the log.
    virtual void Initialise(bool debugLogging) = 0;
    virtual bool IsSignedIn() const = 0;
    /// Signs the local player in; `done` runs on the main thread (possibly at once).
    virtual void SignIn(Done done) = 0;
    /// Reports `value` to the board `board`; `done` tells whether the board accepted it.
    virtual void ReportScore(std::int64_t value, const std::string& board, Done done) = 0;
    /// The lines the leaderboard screen shows for `board`.
    virtual void LoadBoard(const std::string& board, BoardDone done) = 0;
    /// Opens the leaderboard screen with every board.
    virtual void ShowLeaderboard();
};

/// Always signed in; bests kept in the saved data under "leaderboard_best_" + board.
class LocalGameServices : public GameServicesClient {
public:
    void Initialise(bool debugLogging) override { debug_ = debugLogging; }
    bool IsSignedIn() const override { return true; }
    void SignIn(Done done) override;
    void ReportScore(std::int64_t value, const std::string& board, Done done) override;
    void LoadBoard(const std::string& board, BoardDone done) override;
    static std::int64_t Best(const std::string& board);

private:
    bool debug_ = false;
};

class GameServices {
public:
    /// The active client (the social platform), or null before one is activated.
    static GameServicesClient* Active() { return active_.get(); }
    static void Activate(std::shared_ptr<GameServicesClient> client) { active_ = std::move(client); }
    /// Makes the client that the settings name (tests replace it).
    static inline std::function<std::shared_ptr<GameServicesClient>()> factory;
    static std::shared_ptr<GameServicesClient> MakeFromSettings();
    /// The board identifiers of the two modes (settings /leaderboard/boards/normal, .../time).
    static std::string NormalBoard();
    static std::string TimeBoard();

    /// Whether the active client has the local player signed in (false without a client).
    static bool IsSignedIn() { return active_ && active_->IsSignedIn(); }
    /// The level controller's report after a win: LeaderBoard's UploadScoreToLeaderBoard
    /// when there is one; `scoresReported` is raised in every case.
    static void UploadScoreToLeaderBoard(std::int64_t easyScore, std::int64_t timeScore);
    /// Raised by every report with the normal-mode and time-mode values.
    static Event<std::int64_t, std::int64_t>& scoresReported();

private:
    // The game-services client is the process's, not a scene's.
    static inline std::shared_ptr<GameServicesClient> active_;
};

}  // namespace snip
