// `HttpGameServices`: the game-services client of our leaderboard server (API in
// docs/server.md). Sign-in registers the player once (POST /api/v1/players) and keeps
// the id and secret in the enciphered preference store; a report is POST
// /api/v1/scores with them; the screen reads the top of each board and the player's
// own rank. Every call runs in the background (engine/net) and answers on the main thread.
// A report refused with 403 (the server no longer knows the player) drops the stored id
// and secret, so the next sign-in registers again.
#pragma once
#include <vector>

#include "engine/net/Http.h"
#include "online/GameServices.h"

namespace snip {

class HttpGameServices : public GameServicesClient {
public:
    /// `serverUrl`: the server's address, e.g. "http://127.0.0.1:8080/".
    explicit HttpGameServices(std::string serverUrl);

    static constexpr const char* kIdKey = "leaderboard_player_id";
    static constexpr const char* kSecretKey = "leaderboard_player_secret";

    void Initialise(bool debugLogging) override { debug_ = debugLogging; }
    /// True once this device holds a player id and secret.
    bool IsSignedIn() const override;
    void SignIn(Done done) override;
    void ReportScore(std::int64_t value, const std::string& board, Done done) override;
    void LoadBoard(const std::string& board, BoardDone done) override;
    /// Calls still waiting for their answer.
    int pending() const;

private:
    HttpCall& Keep(HttpCall call);
    std::string url_;
    bool debug_ = false;
    bool registering_ = false;
    std::vector<Done> waitingForSignIn_;
    std::vector<HttpCall> calls_;
};

}  // namespace snip
