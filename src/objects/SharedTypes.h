// Registration of the shared level behaviours (effect holder, relays, follower,
// path mover) with the component registry.
#pragma once

namespace snip {

class Registry;

void RegisterSharedObjectTypes(Registry& r);

}  // namespace snip
