// Registration of the sound and music behaviours (players, toggle buttons, clip
// holders) with the component registry.
#pragma once

namespace snip {

class Registry;

void RegisterSoundTypes(Registry& r);

}  // namespace snip
