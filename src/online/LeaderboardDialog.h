// `LeaderboardDialog`: the in-game leaderboard screen. It asks the active
// game-services client for both boards and lists them (rank, player, level reached),
// the local player's line marked; "OK" closes it.
#pragma once
#include <string>
#include <vector>

#include "framework/OkDialog.h"
#include "online/GameServices.h"

namespace snip {

class LeaderboardDialog : public OkDialog {
    SNIP_COMPONENT(LeaderboardDialog)
public:
    /// Labels for the two boards' lines.
    Ref<GameObject> normalList;
    Ref<GameObject> timeList;

    /// The base step, then both boards are asked for.
    void Start() override;
    /// The text a board's label shows.
    static std::string Lines(bool ok, const std::vector<BoardEntry>& entries);
};

}  // namespace snip
