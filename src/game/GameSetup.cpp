#include "game/GameSetup.h"

#include "engine/data/Registry.h"
#include "samples/DemoBehaviours.h"

namespace snip {

void RegisterGameTypes() { RegisterSampleTypes(Registry::Get()); }

}  // namespace snip
