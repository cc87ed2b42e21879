#include "objects/Bubble.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "framework/Sound.h"
#include "framework/Timer.h"
#include "objects/MonoUtils.h"
#include "objects/UIEvent.h"
#include "rope/Candy.h"
#include "rope/RopeCutter.h"

namespace snip {

namespace {

// The game clock as physics-step code sees it.
float Now() { return Time::inFixedStep ? Time::fixedTime : Time::time; }

}  // namespace

// --- Start-up ---------------------------------------------------------------------

void Bubble::Start() {
    rb_ = GetComponent<Rigidbody2D>();
    fj_ = GetComponent<FixedJoint2D>();
    anim_ = GetComponent<Animator>();
    if (!rb_) throw NullReferenceError("Bubble: the bubble has no rigid body");
    if (!fj_) throw NullReferenceError("Bubble: the bubble has no fixed joint");
    cutter_ = RopeCutter::instance;
    if (!cutter_) throw NullReferenceError("Bubble: the level has no rope cutter");
    cutter_->onCutRope.Add([this](Transform* rope) { OnCutRope(rope); }, this);
    sampling_ = StartRoutine(Sampling());
    relay_ = gameObject()->GetComponentInChildren<UIEvent>();
    if (!relay_) throw NullReferenceError("Bubble: no UIEvent on the bubble or below it");
    relay_->onMouseDown.Add([this] { Press(); }, this);
}

void Bubble::OnEnable() {
    if (!started()) return;
    // Shown again (a portal's exit): the animator is back in its first state, and the
    // sampling went with the deactivation.
    if (isFlying && anim_) anim_->SetTrigger("fly");
    StopRoutine(sampling_);
    sampling_ = StartRoutine(Sampling());
}

void Bubble::OnDestroy() {
    if (RopeCutter* cutter = cutter_.get()) cutter->onCutRope.RemoveKey(this);
    if (UIEvent* relay = relay_.get()) relay->onMouseDown.RemoveKey(this);
}

// --- Catching the candy -------------------------------------------------------------

void Bubble::OnTriggerEnter2D(Collider2D& other) {
    if (isDestroyed) return;
    GameObject* go = other.gameObject();
    if (go->CompareTag("Candy")) {
        Candy* c = go->GetComponent<Candy>();
        if (c && !c->isDestroyed && !c->bubble && !candy) {
            candy = c;
            c->bubble = this;
            LeaveBackground();
            followCandy_ = true;
            Timer::Schedule(this, kFollowTime, [this] { OnFollowComplete(); });
        }
    }
    // A bubble carrying the candy bursts every bubble it touches.
    if (go->CompareTag(kTag) && candy) {
        Bubble* otherBubble = go->GetComponent<Bubble>();
        if (otherBubble && otherBubble != this) otherBubble->Destroy();
    }
}

void Bubble::LeaveBackground() {
    Transform* background = transform()->Find(kBackgroundName);
    if (!background) return;
    // It stays where the bubble waited, in the level, and fades away there.
    background->SetParent(transform()->parent(), true);
    GameObject* go = background->gameObject();
    if (auto* sprite = go->GetComponent<SpriteRenderer>()) Tween::AlphaTo(sprite, 0, kBackgroundFade);
    gameObject()->scene()->Destroy(go, kBackgroundFade);
}

void Bubble::Update() {
    if (!followCandy_) return;
    Candy* c = candy.get();
    if (!c) return;
    Vec3 target = c->transform()->position();
    target.z = transform()->position().z;
    follow_ = Tween::SmoothFollow(gameObject(), target, kFollowTime);
}

void Bubble::OnFollowComplete() {
    // A bubble burst while it was closing in never flies.
    if (isDestroyed) return;
    Candy* c = candy.get();
    if (!c || c->isDestroyed) return;
    followCandy_ = false;
    if (follow_) Tween::Stop(follow_);
    follow_ = 0;
    isFlying = true;
    // Catching a falling candy is a turn upwards. The sampling sees it only when one of its
    // samples lands in the first steps of the flight, so a ride would start slowly or at full
    // speed depending on the frame of the catch; the turn is recorded here instead.
    if (c->rb && c->rb->velocity().y < 0) changeDirectTime_ = Time::time;
    if (anim_) anim_->SetTrigger("fly");
    rb_->SetIsKinematic(false);
    fj_->connectedBody = c->rb;
    fj_->SetEnabled(true);
    CalculateRealSpeed();
}

// --- Speed ----------------------------------------------------------------------------

void Bubble::OnCutRope(Transform* /*chainHolder*/) { CalculateRealSpeed(); }

void Bubble::CalculateRealSpeed() {
    if (!candy) return;
    Timer::Schedule(this, kSpeedDelay, [this] { ComputeRealSpeed(); });
}

void Bubble::ComputeRealSpeed() {
    Candy* c = candy.get();
    if (!c || !c->rb) return;
    const float m = c->rb->mass();
    float total = m;
    for (Transform* rope : c->GetConnectedChainHolders()) {
        if (rope->childCount() == 0) continue;
        auto* link = rope->GetChild(0)->gameObject()->GetComponent<Rigidbody2D>();
        if (!link) throw NullReferenceError("Bubble: the first link of rope '" + rope->name() + "' has no rigid body");
        total += static_cast<float>(rope->childCount()) * link->mass();
    }
    realSpeed = flySpeed * std::pow(total / m, kWeightExponent);
}

Routine Bubble::Sampling() {
    for (;;) {
        Sample();
        co_await WaitSeconds{kSampleInterval};
    }
}

void Bubble::Sample() {
    if (!rb_) return;
    Vec2 v = rb_->velocity();
    if (v.y > 0 && lastVelocity_.y < 0) changeDirectTime_ = Time::time;
    lastVelocity_ = v;
}

void Bubble::FixedUpdate() {
    if (!isFlying || isDestroyed) return;
    // Always against gravity: with gravity flipped the bubble sinks.
    const float direction = Physics2D::gravity().y < 0 ? 1.0f : -1.0f;
    float factor = 1;
    if (changeDirectTime_) {
        float since = Now() - *changeDirectTime_;
        if (since < kTurnRecoverTime) factor = std::clamp(since / kTurnRecoverTime, kTurnSlowFactor, 1.0f);
    }
    Vec2 v = rb_->velocity();
    rb_->SetVelocity({v.x * (1 - horizontalDrag), direction * realSpeed * factor});
}

void Bubble::StopFlying() {
    isFlying = false;
    if (rb_) rb_->SetVelocity({0, 0});
}

// --- Bursting -------------------------------------------------------------------------

void Bubble::OnMouseDown() { Press(); }

void Bubble::Press() {
    // One press can reach the bubble twice (its own collider and a relay on it).
    if (isDestroyed) return;
    RopeCutter* cutter = RopeCutter::instance.get();
    if (!cutter) throw NullReferenceError("Bubble: the level has no rope cutter");
    cutter->Disable(kCutterPause);
    if (Candy* c = candy.get()) c->bubble = nullptr;
    Destroy();
}

void Bubble::Destroy() {
    if (isDestroyed) return;
    isDestroyed = true;
    // The candy falls free from now on, also in the frame's remaining physics steps.
    if (FixedJoint2D* joint = fj_.get()) joint->SetEnabled(false);
    gameObject()->scene()->Destroy(gameObject());
    if (Sound* sound = Sound::instance.get()) sound->Play(Sound::Others::BubbleBreak);
    MonoUtils* effects = MonoUtils::instance.get();
    if (!effects || !effects->bubbleEffect) throw NullReferenceError("MonoUtils.bubbleEffect is not set");
    gameObject()->scene()->Instantiate(*effects->bubbleEffect, transform()->position(), transform()->rotation());
}

void Bubble::DestroyCandy() {
    if (Candy* c = candy.get(); c && !c->isDestroyed) c->Destroy();
}

}  // namespace snip
