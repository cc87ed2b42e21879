#include "game/GameSetup.h"

#include "engine/data/Registry.h"
#include "framework/DialogTypes.h"
#include "framework/SceneTypes.h"
#include "framework/SoundTypes.h"
#include "samples/DemoBehaviours.h"

namespace snip {

void RegisterGameTypes() {
    RegisterSampleTypes(Registry::Get());
    RegisterSceneTypes(Registry::Get());
    RegisterSoundTypes(Registry::Get());
    RegisterDialogTypes(Registry::Get());
}

}  // namespace snip
