/*
 * Binds the online behaviours, with their fields and button methods, to the registry by name; the
 * strings are separate from the C++ identifiers, so renaming a member in code leaves its
 * registered name as it was.
 */
#include "online/OnlineTypes.h"

#include "engine/data/Registry.h"
#include "framework/DialogFields.h"
#include "online/ButtonLeaderboard.h"
#include "online/ConnectServer.h"
#include "online/LeaderBoard.h"
#include "online/LeaderboardDialog.h"

namespace snip {

void RegisterOnlineTypes(Registry& r) {
    r.Add<ConnectServer>().Field("versionAPI", &ConnectServer::versionAPI);
    r.Add<LeaderBoard>().Method("showLeaderboard", &LeaderBoard::showLeaderboard);
    r.Add<ButtonLeaderboard>().Method("OnClick", &ButtonLeaderboard::OnClick);
    auto b = r.Add<LeaderboardDialog>();
    AddDialogFields(b)
        .Method("OnOkClick", &OkDialog::OnOkClick)
        .Field("normalList", &LeaderboardDialog::normalList)
        .Field("timeList", &LeaderboardDialog::timeList);
}

}  // namespace snip
