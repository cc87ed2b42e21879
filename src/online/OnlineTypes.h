// Registration of the online services' behaviours: the remote configuration and
// the leaderboard reporting.
#pragma once

namespace snip {

class Registry;

void RegisterOnlineTypes(Registry& r);

}  // namespace snip
