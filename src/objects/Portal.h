// `Portal`: one end of a pair. When the candy flies into its open face (the
// portal's up axis) within 45 degrees of head-on, every rope lets go of the
// candy, the candy (with a bubble that carries it) vanishes, and 0.15 seconds
// later it shoots out of the paired portal along the line from that portal's
// centre through its spawn point, at the entry speed less the exit's drag. The
// exit ignores the candy for 0.3 seconds after letting it out.
//
// What the level data gives it: `other`, a trigger area, an animation
// controller with the triggers "in" and "out", and a child "Spawnpoint" where
// the candy comes out.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace snip {

class Animator;
class Candy;
class Collider2D;
class GameObject;
class Registry;

class Portal : public Behaviour {
    SNIP_COMPONENT(Portal)
public:
    /// Above this angle between the candy's velocity and the face (degrees), the candy is taken.
    static constexpr float kEntryAngle = 135;
    /// Seconds of game time the candy is away between the two portals.
    static constexpr float kPassageTime = 0.15f;
    /// Seconds after an exit during which the exit portal does not take the candy back.
    static constexpr float kPushGuard = 0.3f;
    /// The in-effect starts this far out along the face (world units) and moves into the portal ...
    static constexpr float kEffectInDistance = 0.85f;
    /// ... the out-effect moves this far out from the portal's centre.
    static constexpr float kEffectOutDistance = 0.45f;
    /// Both effects move for this long (seconds); the in-effect lives 1 s, the out-effect 0.5 s.
    static constexpr float kEffectMoveTime = 0.5f;
    static constexpr float kEffectInLifetime = 1.0f;
    static constexpr float kEffectOutLifetime = 0.5f;
    /// The child that marks where the candy comes out.
    static constexpr const char* kSpawnPointName = "Spawnpoint";

    /// Where a candy entering this portal comes out (level data).
    Ref<Portal> other;
    /// Exit speed before drag, world units per second; the entry portal sets it before every exit.
    float pushMagnitude = 0;
    /// Share of the speed the candy loses when it comes out of this portal (0 to 1, level data).
    float drag = 0;
    /// Played when this portal swallows the candy (level data; unset: silent).
    AudioClipRef pullSound;

    /// Swallows the candy (this is the entry portal).
    void Pull(Candy& candy);
    /// Lets the candy out (this is the exit portal).
    void Push(Candy& candy);
    /// The effect moving into the portal's face.
    void ShowEffectIn();
    /// The effect moving out of the portal's face.
    void ShowEffectOut();
    /// Drops `obj` and every destroyed object from the objects that came out lately.
    void UpdatePushingList(GameObject* obj);

    /// True when a candy moving with `velocity` into a portal whose face points along `up` is taken.
    static bool Takes(Vec2 velocity, Vec2 up);
    /// Objects that came out of this portal during the last 0.3 seconds.
    const std::vector<Ref<GameObject>>& pushingList() const { return pushingList_; }

    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;

private:
    GameObject* SpawnEffect(Vec2 at);

    Ref<Animator> anim_;
    std::vector<Ref<GameObject>> pushingList_;
};

void RegisterPortalType(Registry& r);

}  // namespace snip
