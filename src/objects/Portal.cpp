/*
 * Takes in a candy that enters against the portal's up direction, hides it for the passage time
 * and has the other portal release it. Pull runs on the entrance and Push on the exit; between
 * them the candy and its bubble are inactive and only the speed is carried over. Each portal keeps
 * a list of the candies it has just released, so that it does not pull them straight back in.
 */
#include "objects/Portal.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/TweenSystem.h"
#include "framework/Sound.h"
#include "framework/Timer.h"
#include "objects/Bubble.h"
#include "objects/MonoUtils.h"
#include "rope/Candy.h"

namespace snip {

namespace {

// Angles within this much of the limit count as on it: a velocity exactly 45 degrees off
// head-on must not be taken by float round-off.
constexpr double kAngleTolerance = 1e-4;

}  // namespace

void Portal::Start() { anim_ = GetComponent<Animator>(); }

// Measures the unsigned angle between velocity and up, from 0 to 180 degrees. With up (0, 1), a
// velocity of (0, -3) gives 180, straight in, and (0, 3) gives 0, moving away.
bool Portal::Takes(Vec2 velocity, Vec2 up) {
    if (velocity.SqrLength() == 0 || up.SqrLength() == 0) return false;  // at rest: angle 0
    const double cross = static_cast<double>(velocity.x) * up.y - static_cast<double>(velocity.y) * up.x;
    const double dot = static_cast<double>(velocity.x) * up.x + static_cast<double>(velocity.y) * up.y;
    const double angle = std::atan2(std::fabs(cross), dot) * 180.0 / 3.14159265358979323846;
    return angle > kEntryAngle + kAngleTolerance;
}

void Portal::OnTriggerEnter2D(Collider2D& entering) {
    GameObject* go = entering.gameObject();
    if (!go->CompareTag("Candy")) return;
    Candy* candy = go->GetComponent<Candy>();
    // A destroyed candy can still be reported, so its flag is tested as well as the pointer.
    if (!candy || candy->isDestroyed || !candy->rb) return;
    if (Takes(candy->rb->velocity(), transform()->up())) Pull(*candy);
}

void Portal::Pull(Candy& candy) {
    GameObject* candyObject = candy.gameObject();
    for (const Ref<GameObject>& pushed : pushingList_)
        if (pushed.get() == candyObject) return;  // it has just come out of this portal
    // Checked before anything is changed, so a portal without a partner throws while the candy is
    // still active and on its ropes.
    if (!other) throw NullReferenceError("Portal '" + gameObject()->name() + "' has no other portal");
    if (anim_) anim_->SetTrigger("in");
    ShowEffectIn();
    if (pullSound && Sound::instance) Sound::instance->Play(pullSound);
    candy.isPulling = true;
    // Every rope lets go: the hinges of their last links go too, or they would take hold of the
    // candy again when it reappears at the exit.
    candy.DisconnectFromChains();
    // Only the length is kept, since the exit sets its own direction.
    const float speed = candy.rb->velocity().Length();
    candyObject->SetActive(false);
    if (Bubble* bubble = candy.bubble.get()) bubble->gameObject()->SetActive(false);
    // The callback holds handles and looks them up again when it runs, because the candy or the
    // exit may be destroyed during the passage; then nothing is pushed.
    Ref<Candy> held(&candy);
    Ref<Portal> exit = other;
    Timer::Schedule(this, kPassageTime, [held, exit, speed] {
        Portal* out = exit.get();
        Candy* c = held.get();
        if (!out || !c || c->isDestroyed) return;
        out->pushMagnitude = speed;
        out->Push(*c);
    });
    Timer::Schedule(this, 0, [exit] {
        if (Portal* out = exit.get()) out->ShowEffectOut();
    });
}

void Portal::Push(Candy& candy) {
    if (anim_) anim_->SetTrigger("out");
    GameObject* candyObject = candy.gameObject();
    // Listed before the candy is activated, so that a contact with this portal's own trigger on
    // reappearing is ignored by Pull.
    pushingList_.emplace_back(candyObject);
    Transform* spawn = transform()->Find(kSpawnPointName);
    if (!spawn) throw NullReferenceError("Portal '" + gameObject()->name() + "' has no child \"Spawnpoint\"");
    const Vec3 at = spawn->position();
    // The candy is moved while still inactive, so it never shows at the entrance again; its own z
    // is kept.
    candy.transform()->SetPosition(Vec3(at.xy(), candy.transform()->position().z));
    candyObject->SetActive(true);
    // The way out runs from the portal's centre through the spawn point, so that child must not
    // sit on the centre.
    const Vec2 direction = (at.xy() - transform()->position().xy()).Normalized();
    // With drag 0.2, a speed of 10 leaves as 8.
    candy.rb->SetVelocity(direction * (pushMagnitude * (1 - drag)));
    candy.seenCamera = false;
    if (Bubble* bubble = candy.bubble.get()) {
        GameObject* b = bubble->gameObject();
        b->transform()->SetPosition(Vec3(at.xy(), b->transform()->position().z));
        b->SetActive(true);
    }
    Ref<GameObject> pushed(candyObject);
    // Ends the guard after a delay; from then on this portal can take the candy again.
    Timer::Schedule(this, kPushGuard, [this, pushed] { UpdatePushingList(pushed.get()); });
}

void Portal::UpdatePushingList(GameObject* obj) {
    // Runs backwards so that erasing does not shift entries still to be visited. Handles of
    // destroyed objects are dropped on the way.
    for (size_t i = pushingList_.size(); i-- > 0;)
        if (!pushingList_[i] || pushingList_[i].get() == obj) pushingList_.erase(pushingList_.begin() + i);
}

GameObject* Portal::SpawnEffect(Vec2 at) {
    MonoUtils* effects = MonoUtils::instance.get();
    if (!effects || !effects->portalEffect) throw NullReferenceError("MonoUtils.portalEffect is not set");
    return gameObject()->scene()->Instantiate(*effects->portalEffect, Vec3(at, transform()->position().z),
                                             transform()->rotation());
}

void Portal::ShowEffectIn() {
    const Vec2 centre = transform()->position().xy();
    // Starts in front of the portal and moves to its centre; the exit effect runs the opposite
    // way.
    GameObject* effect = SpawnEffect(centre + transform()->up().Normalized() * kEffectInDistance);
    Tween::MoveTo(effect, centre, kEffectMoveTime);
    gameObject()->scene()->Destroy(effect, kEffectInLifetime);
}

void Portal::ShowEffectOut() {
    const Vec2 centre = transform()->position().xy();
    GameObject* effect = SpawnEffect(centre);
    Tween::MoveTo(effect, centre + transform()->up() * kEffectOutDistance, kEffectMoveTime);
    gameObject()->scene()->Destroy(effect, kEffectOutLifetime);
}

void RegisterPortalType(Registry& r) {
    r.Add<Portal>()
        .Field("other", &Portal::other)
        .Field("pushMagnitude", &Portal::pushMagnitude)
        .Field("drag", &Portal::drag)
        .Field("pullSound", &Portal::pullSound);
}

}  // namespace snip
