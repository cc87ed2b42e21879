/*
 * Enters the behaviours placed on level objects into a component registry. Each Add names a type,
 * and each Field ties a name to the member it fills. RegisterSharedObjectTypes is the single entry
 * point for the shared set: it runs the separate functions for bubble, blower, portal and gravity
 * button, then adds the remaining types itself. Members that a behaviour finds or computes while
 * it runs, such as the spider's animator and climbing state, get no entry.
 */
#include "objects/SharedTypes.h"

#include "engine/data/Registry.h"
#include "engine/physics/AreaEffector2D.h"
#include "objects/Blower.h"
#include "objects/Bubble.h"
#include "objects/CRotate.h"
#include "objects/Character.h"
#include "objects/CircleDustBuilder.h"
#include "objects/CollisionTrigger.h"
#include "objects/DustBuilder.h"
#include "objects/Float.h"
#include "objects/FollowParent.h"
#include "objects/GravityButton.h"
#include "objects/LimitPosition.h"
#include "objects/Lightning.h"
#include "objects/LightningRegion.h"
#include "objects/MonoUtils.h"
#include "objects/MoveOnCircle.h"
#include "objects/MoveOnLine.h"
#include "objects/MoveOnPath.h"
#include "objects/Portal.h"
#include "objects/Rb2DFollowTarget.h"
#include "objects/Spider.h"
#include "objects/Spike.h"
#include "rope/CircleSuspension.h"
#include "objects/UIEvent.h"

namespace snip {

// RegisterSharedObjectTypes does not call this, so Character needs its own call before it is known
// to a registry.
void RegisterCharacterType(Registry& r) { r.Add<Character>().Field("ct", &Character::ct); }

void RegisterBubbleType(Registry& r) {
    // `rb`, `fj` and the animator are taken from the bubble's object when it starts.
    r.Add<Bubble>()
        .Field("flySpeed", &Bubble::flySpeed)
        .Field("horizontalDrag", &Bubble::horizontalDrag);
}

void RegisterBlowerType(Registry& r) {
    r.Add<Blower>().Field("effector", &Blower::effector).Field("forceMagnitude", &Blower::forceMagnitude);
}

// A caller needs only this for the bubble, blower, portal and gravity button too; their own
// functions need not be called as well.
void RegisterSharedObjectTypes(Registry& r) {
    RegisterBubbleType(r);
    RegisterBlowerType(r);
    RegisterPortalType(r);
    RegisterGravityButtonType(r);
    r.Add<MonoUtils>()
        .Field("starEffect", &MonoUtils::starEffect)
        .Field("portalEffect", &MonoUtils::portalEffect)
        .Field("bubbleEffect", &MonoUtils::bubbleEffect)
        .Field("candyExplodeEffect", &MonoUtils::candyExplodeEffect)
        .Field("blowerEffect", &MonoUtils::blowerEffect);
    r.Add<CollisionTrigger>();
    // Its members are events that other code subscribes to at run time, so there is no field to
    // fill.
    r.Add<UIEvent>();
    // The rigid body has no entry because Start fetches it from the same object.
    r.Add<Rb2DFollowTarget>().Field("target", &Rb2DFollowTarget::target);
    // The string is the key, so it must keep matching the data when a member is renamed. Mind the
    // spelling: this type has "easeType", while MoveOnLine has "easetype".
    r.Add<MoveOnPath>()
        .Field("paths", &MoveOnPath::paths)
        .Field("speed", &MoveOnPath::speed)
        .Field("loopType", &MoveOnPath::loopType)
        .Field("easeType", &MoveOnPath::easeType)
        .Field("currentIndex", &MoveOnPath::currentIndex);
    // Hazards, motion and bouncers; dust trails.
    r.Add<Spike>().Field("hitSound", &Spike::hitSound);
    r.Add<Lightning>().Field("zapSound", &Lightning::zapSound);
    r.Add<LightningRegion>()
        .Field("isOn", &LightningRegion::isOn)
        .Field("activeTime", &LightningRegion::activeTime);
    r.Add<MoveOnLine>()
        .Field("pointA", &MoveOnLine::pointA)
        .Field("pointB", &MoveOnLine::pointB)
        .Field("speed", &MoveOnLine::speed)
        .Field("easetype", &MoveOnLine::easetype);
    // currentAngle is entered next to the settings, so the starting angle can be given as well.
    r.Add<MoveOnCircle>()
        .Field("radius", &MoveOnCircle::radius)
        .Field("speed", &MoveOnCircle::speed)
        .Field("currentAngle", &MoveOnCircle::currentAngle)
        .Field("center", &MoveOnCircle::center);
    r.Add<CRotate>().Field("speed", &CRotate::speed);
    r.Add<LimitPosition>()
        .Field("maxXAndY", &LimitPosition::maxXAndY)
        .Field("minXAndY", &LimitPosition::minXAndY);
    r.Add<FollowParent>();
    r.Add<Float>().Field("bounceSound", &Float::bounceSound);
    // Either chainHolder or suspension gives the spider its rope; with a suspension, chainHolder
    // is overwritten once the ring announces a new rope.
    r.Add<Spider>()
        .Field("chainHolder", &Spider::chainHolder)
        .Field("suspension", &Spider::suspension)
        .Field("speed", &Spider::speed)
        .Field("sound", &Spider::sound);
    // The key is spelled "pathes", like the member.
    r.Add<DustBuilder>().Field("dustPrefab", &DustBuilder::dustPrefab).Field("pathes", &DustBuilder::pathes);
    r.Add<CircleDustBuilder>()
        .Field("center", &CircleDustBuilder::center)
        .Field("dustPrefab", &CircleDustBuilder::dustPrefab)
        .Field("radius", &CircleDustBuilder::radius);
}

}  // namespace snip
