#include "game/GameSetup.h"

#include "engine/data/Registry.h"
#include "framework/DialogTypes.h"
#include "framework/SceneTypes.h"
#include "framework/SoundTypes.h"
#include "game/PhysicsSettings.h"
#include "online/OnlineTypes.h"
#include "objects/SharedTypes.h"
#include "play/MenuTypes.h"
#include "play/PlayTypes.h"
#include "play/StoreTypes.h"
#include "rope/CandyTypes.h"
#include "rope/RopeTypes.h"
#include "samples/DemoBehaviours.h"

namespace snip {

void RegisterSampleTypes(Registry& r) {
    r.Add<DemoChainLine>().Field("start", &DemoChainLine::start).Field("end", &DemoChainLine::end);
    r.Add<DemoTriggerLogger>();
    r.Add<DemoButtonTarget>().Method("OnPressed", &DemoButtonTarget::OnPressed);
}

void RegisterGameTypes() {
    Registry& r = Registry::Get();
    RegisterSampleTypes(r);
    RegisterSceneTypes(r);
    RegisterSoundTypes(r);
    RegisterDialogTypes(r);
    RegisterRopeTypes(r);
    RegisterCandyTypes(r);
    RegisterSharedObjectTypes(r);
    RegisterPlayTypes(r);
    RegisterMenuTypes(r);
    RegisterStoreTypes(r);
    RegisterOnlineTypes(r);
}

bool ApplyGameSettings() { return PhysicsSettings::ApplyFromSettings(); }

}  // namespace snip
