#include "objects/SharedTypes.h"

#include "engine/data/Registry.h"
#include "objects/Character.h"
#include "objects/CollisionTrigger.h"
#include "objects/MonoUtils.h"
#include "objects/MoveOnPath.h"
#include "objects/Rb2DFollowTarget.h"
#include "objects/UIEvent.h"

namespace snip {

void RegisterCharacterType(Registry& r) { r.Add<Character>().Field("ct", &Character::ct); }

void RegisterSharedObjectTypes(Registry& r) {
    r.Add<MonoUtils>()
        .Field("starEffect", &MonoUtils::starEffect)
        .Field("portalEffect", &MonoUtils::portalEffect)
        .Field("bubbleEffect", &MonoUtils::bubbleEffect)
        .Field("candyExplodeEffect", &MonoUtils::candyExplodeEffect)
        .Field("blowerEffect", &MonoUtils::blowerEffect);
    r.Add<CollisionTrigger>();
    r.Add<UIEvent>();
    r.Add<Rb2DFollowTarget>().Field("target", &Rb2DFollowTarget::target);
    r.Add<MoveOnPath>()
        .Field("paths", &MoveOnPath::paths)
        .Field("speed", &MoveOnPath::speed)
        .Field("loopType", &MoveOnPath::loopType)
        .Field("easeType", &MoveOnPath::easeType)
        .Field("currentIndex", &MoveOnPath::currentIndex);
}

}  // namespace snip
