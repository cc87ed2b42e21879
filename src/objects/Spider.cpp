/*
 * Moves a spider along the children of chainHolder and keeps its state in moving_, stealing_ and
 * dropped_. GotoCandy begins the climb, from Start or shortly after a ring announces its rope.
 * MoveOnRope then picks a link, and Update carries the spider there and calls MoveOnRope again on
 * arrival. When the links run out StealCandy hangs the spider on the candy, while losing the rope
 * earlier leads to the drop in OnRopeCut, after which no climb can start. Both event subscriptions
 * use the spider as key, and OnDestroy removes them by it.
 */
#include "objects/Spider.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/TweenSystem.h"
#include "framework/Sound.h"
#include "framework/Timer.h"
#include "play/MainController.h"
#include "rope/Candy.h"
#include "rope/CircleSuspension.h"

namespace snip {

// --- Start-up ---------------------------------------------------------------------

void Spider::Start() {
    if (CircleSuspension* ring = suspension.get())
        ring->onRopeCreated.Add([this](Transform* rope) { OnRopeCreated(rope); }, this);
    controller_ = MainController::instance;
    if (!controller_) throw NullReferenceError("Spider: the level has no MainController");
    controller_->onRopeCut.Add([this](Transform* rope) { OnRopeCut(rope); }, this);
    if (transform()->childCount() == 0) throw NullReferenceError("Spider '" + name() + "' has no child with its art");
    anim_ = transform()->GetChild(0)->gameObject()->GetComponent<Animator>();
    if (!anim_) throw NullReferenceError("Spider '" + name() + "': its first child has no Animator");
    rb_ = GetComponent<Rigidbody2D>();
    if (!rb_) throw NullReferenceError("Spider '" + name() + "' has no rigid body");
    // Must be read before GotoCandy, which may put the spider under the first link at once.
    home_ = transform()->parent();
    // Comes last because the climb uses anim_ and rb_ unchecked. If no candy hangs on the rope
    // yet, nothing happens and OnRopeCreated can start the climb later.
    GotoCandy();
}

void Spider::OnDestroy() {
    if (CircleSuspension* ring = suspension.get()) ring->onRopeCreated.RemoveKey(this);
    if (MainController* controller = controller_.get()) controller->onRopeCut.RemoveKey(this);
}

// --- Climbing -----------------------------------------------------------------------

void Spider::GetCandy() {
    Transform* rope = chainHolder.get();
    if (!rope || rope->childCount() == 0) return;
    // The last link is the one next to the candy, and its hinge names the body it holds. The tag
    // is checked because that body may be something else.
    auto* hinge = rope->GetChild(rope->childCount() - 1)->gameObject()->GetComponent<HingeJoint2D>();
    if (!hinge) return;
    Rigidbody2D* body = hinge->connectedBody.get();
    if (body && body->gameObject()->CompareTag("Candy")) candy_ = body->gameObject()->GetComponent<Candy>();
}

void Spider::GotoCandy() {
    if (dropped_) return;
    GetCandy();
    if (!candy_) return;
    moving_ = true;
    anim_->SetTrigger("move");
    Play();
    MoveOnRope();
}

void Spider::MoveOnRope() {
    if (!moving_) return;
    Transform* rope = chainHolder.get();
    if (!rope) throw NullReferenceError("Spider '" + name() + "' climbs no rope");
    // chainIndex_ is already one past the link being climbed to. On a rope of 3 links, three calls
    // pick links 0, 1 and 2, and the fourth finds 3 >= 3 and steals.
    if (chainIndex_ >= rope->childCount()) {
        moving_ = false;
        StealCandy();
        return;
    }
    Transform* link = rope->GetChild(chainIndex_);
    // Riding the link, the spider swings with it. Its body leaves the simulation meanwhile:
    // a kinematic body would hold the spider where it stood instead of letting it follow.
    rb_->SetSimulated(false);
    transform()->SetParent(link, true);
    destination_ = link;
    // The spider faces one link beyond its destination, and faces the candy while heading for the
    // last link.
    if (chainIndex_ + 1 < rope->childCount()) lookTarget_ = rope->GetChild(chainIndex_ + 1);
    else lookTarget_ = candy_ ? candy_->transform() : nullptr;
    ++chainIndex_;
}

void Spider::Update() {
    if (!moving_) return;
    Vec3 here = transform()->position();
    if (Transform* target = lookTarget_.get()) {
        Vec3 to = target->position() - here;
        // The added 90 degrees points the spider's own down side at the target: for a target
        // straight below, atan2 gives -90 and the rotation is 0. With no x or y offset there is no
        // direction, so the old rotation stays.
        if (to.x != 0 || to.y != 0) transform()->SetRotation(std::atan2(to.y, to.x) * kRad2Deg + 90.0f);
    }
    Transform* dest = destination_.get();
    if (!dest) return;
    Vec3 d = dest->position() - here;
    if (std::hypot(d.x, d.y) < kReachDistance) {
        // Either sets a new destination or steals the candy and clears moving_; after a theft the
        // spider already hangs on the candy and must not be moved further.
        MoveOnRope();
        if (!moving_) return;
        dest = destination_.get();
        d = dest->position() - here;
    }
    // Measured again because d may now lead to the next link. step is a fraction of d: at speed
    // 0.4, a 0.02 s frame and a distance of 0.2, it is 0.008 / 0.2 = 0.04.
    const float len = std::hypot(d.x, d.y);
    if (len <= 0) return;
    // Not clamped at the link: the next frame's check takes over within 0.05.
    const float step = Time::deltaTime * speed / len;
    transform()->SetPosition(Vec3(here.x + d.x * step, here.y + d.y * step, here.z));
}

void Spider::StealCandy() {
    // Has to be set before Fall, which lets the rope go and so leads back into OnRopeCut; without
    // the flag the spider would drop off there.
    stealing_ = true;
    Candy* c = candy_.get();
    if (!c) throw NullReferenceError("Spider '" + name() + "' has no candy to steal");
    transform()->SetParent(c->transform(), true);
    Play();
    c->Fall();
}

// --- Events ---------------------------------------------------------------------------

void Spider::OnRopeCut(Transform* cutChainHolder) {
    // The event reports other ropes too. The null check matters for a spider that has no rope,
    // whose empty chainHolder would otherwise equal a null argument.
    if (dropped_ || !cutChainHolder || cutChainHolder != chainHolder.get()) return;
    moving_ = false;
    Tween::StopAll(gameObject());
    // Candy.Fall lets the spider's own rope go too: the spider stays on the falling candy.
    if (stealing_) return;
    // Never cleared, so a GotoCandy still waiting on the timer returns without effect.
    dropped_ = true;
    transform()->SetParent(home_.get(), true);
    // Undoes the switch-off in MoveOnRope. The body must also be dynamic before the push, since
    // forces do not move a kinematic body.
    rb_->SetSimulated(true);
    rb_->SetBodyType(BodyType::Dynamic);
    rb_->AddForce({0, kHopForce}, ForceMode2D::Force);
    gameObject()->scene()->Destroy(gameObject(), kDroppedLifetime);
}

void Spider::OnRopeCreated(Transform* newChainHolder) {
    if (dropped_) return;
    chainHolder = newChainHolder;
    Timer::Schedule(this, kNewRopeDelay, [this] { GotoCandy(); });
}

Candy* Spider::candy() const { return candy_.get(); }
Transform* Spider::destination() const { return destination_.get(); }
Transform* Spider::lookTarget() const { return lookTarget_.get(); }

void Spider::Play() {
    if (sound && Sound::instance) Sound::instance->Play(sound);
}

}  // namespace snip
