/*
 * Fills the two board labels, each from its own request to the active client. The answers may come
 * in any order, because each handler writes only the label of its own mode.
 */
#include "online/LeaderboardDialog.h"

namespace snip {

std::string LeaderboardDialog::Lines(bool ok, const std::vector<BoardEntry>& entries) {
    if (!ok) return "The leaderboard cannot be reached now.";
    if (entries.empty()) return "No level won yet.";
    std::string out;
    for (const BoardEntry& e : entries) {
        if (!out.empty()) out += "\n";
        // Rank 3, player "You" and value 12 give "3.  You  -  level 12"; an unknown rank of 0
        // drops the number.
        out += (e.rank > 0 ? std::to_string(e.rank) + ".  " : "") + e.player + "  -  level " + std::to_string(e.value);
        if (e.self && e.player != "You") out += "  (you)";
    }
    return out;
}

void LeaderboardDialog::Start() {
    OkDialog::Start();
    GameServicesClient* client = GameServices::Active();
    for (bool timeMode : {false, true}) {
        const Ref<GameObject>& label = timeMode ? timeList : normalList;
        if (!client) {
            SetLabel(label, Lines(false, {}));
            continue;
        }
        // Set before the request, because a client may answer at once and its lines must not be
        // overwritten.
        SetLabel(label, "Loading...");
        Ref<LeaderboardDialog> self(this);
        client->LoadBoard(timeMode ? GameServices::TimeBoard() : GameServices::NormalBoard(),
                          [self, timeMode](bool ok, std::vector<BoardEntry> entries) {
                              if (self) SetLabel(timeMode ? self->timeList : self->normalList, Lines(ok, entries));
                          });
    }
}

}  // namespace snip
