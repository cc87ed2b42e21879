/*
 * Lets a collectible bob around its place and handles its pick-up by the candy. Start only
 * schedules the bobbing, which a path component added later carries out. The trigger handler
 * switches the collider off, schedules the object's removal and then branches on the object's own
 * tag. A ruby changes the stored balance, while a star is passed on to the scene's Stars counter.
 */
#include "play/Star.h"

#include <vector>

#include "engine/app/RunEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/TweenSystem.h"
#include "framework/Sound.h"
#include "framework/Timer.h"
#include "objects/MonoUtils.h"
#include "objects/MoveOnPath.h"
#include "play/Stars.h"
#include "play/StoreManager.h"

namespace snip {

namespace {
constexpr float kBobHeight = 0.07f;  // world units each way
constexpr float kBobSpeed = 0.1f;    // world units per second
constexpr float kCollectedLife = 0.1f;
}  // namespace

void Star::Start() {
    if (!moveUpDown) return;
    Timer::Schedule(this, Random::Range(0.0f, 1.0f), [this] { StartBobbing(); });
}

// The path is centred on where the star is when the timer fires, with its ends 0.07 above and
// below, 0.14 units apart.
void Star::StartBobbing() {
    auto* path = gameObject()->AddComponent<MoveOnPath>();
    path->loopType = LoopType::PingPong;
    path->easeType = EaseType::EaseInOutSine;
    path->speed = kBobSpeed;
    Vec3 p = transform()->position();
    Vec3 up(0, kBobHeight, 0);
    path->SetWaypoints(std::vector<Vec3>{p - up, p + up});
}

void Star::OnTriggerEnter2D(Collider2D& other) {
    if (!other.CompareTag("Candy")) return;
    bool ruby = CompareTag("Ruby");
    // Off at once, so that the candy cannot collect it twice.
    if (auto* circle = GetComponent<CircleCollider2D>()) circle->SetEnabled(false);
    // Removal is delayed by `kCollectedLife`, so the steps below still work on a live object.
    gameObject()->scene()->Destroy(gameObject(), kCollectedLife);
    if (ruby) {
        StoreManager::rubbies += 1;
        // Stored with each ruby, so the pick-up does not depend on how the level ends.
        StoreManager::StoreRubbies();
        RunEvents::Emit("ruby", {{"rubbies", StoreManager::rubbies}});
        SpawnEffect();
        Sound::instance->Play(Sound::Others::Star1);
    } else {
        Stars::instance->AddStar();
        SpawnEffect();
    }
}

void Star::SpawnEffect() {
    const PrefabRef& effect = MonoUtils::instance->starEffect;
    if (!effect) throw NullReferenceError("Star: the effect holder has no star effect");
    gameObject()->scene()->Instantiate(*effect, transform()->position(), 0);
}

}  // namespace snip
