// Registration of the level objects' behaviours with the component registry: the
// shared ones (effect holder, relays, follower, path mover), hazards, motion,
// floats and dust trails.
#pragma once

namespace snip {

class Registry;

void RegisterSharedObjectTypes(Registry& r);

}  // namespace snip
