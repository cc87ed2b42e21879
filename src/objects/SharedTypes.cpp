#include "objects/SharedTypes.h"

#include "engine/data/Registry.h"
#include "objects/CRotate.h"
#include "objects/Character.h"
#include "objects/CircleDustBuilder.h"
#include "objects/CollisionTrigger.h"
#include "objects/DustBuilder.h"
#include "objects/Float.h"
#include "objects/MonoUtils.h"
#include "objects/MoveOnLine.h"
#include "objects/MoveOnPath.h"
#include "objects/Rb2DFollowTarget.h"
#include "objects/Spike.h"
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
    // Hazards, motion and bouncers; dust trails.
    r.Add<Spike>().Field("hitSound", &Spike::hitSound);
    r.Add<MoveOnLine>()
        .Field("pointA", &MoveOnLine::pointA)
        .Field("pointB", &MoveOnLine::pointB)
        .Field("speed", &MoveOnLine::speed)
        .Field("easetype", &MoveOnLine::easetype);
    r.Add<CRotate>().Field("speed", &CRotate::speed);
    r.Add<Float>().Field("bounceSound", &Float::bounceSound);
    r.Add<DustBuilder>().Field("dustPrefab", &DustBuilder::dustPrefab).Field("pathes", &DustBuilder::pathes);
    r.Add<CircleDustBuilder>()
        .Field("center", &CircleDustBuilder::center)
        .Field("dustPrefab", &CircleDustBuilder::dustPrefab)
        .Field("radius", &CircleDustBuilder::radius);
}

}  // namespace snip
