// Registration of the rope behaviours (the rope line and the swipe cutter) with
// the component registry. Called once at start-up by the game's setup.
#pragma once

namespace snip {

class Registry;

/// Registers UseLineRenderer and RopeCutter (safe to call more than once).
void RegisterRopeTypes(Registry& r);

}  // namespace snip
