#include "game/GameSetup.h"

#include "engine/data/Registry.h"

namespace snip {

void RegisterGameTypes() {}

}  // namespace snip
