#include "online/OnlineTypes.h"

#include "engine/data/Registry.h"
#include "online/ConnectServer.h"

namespace snip {

void RegisterOnlineTypes(Registry& r) { r.Add<ConnectServer>().Field("versionAPI", &ConnectServer::versionAPI); }

}  // namespace snip
