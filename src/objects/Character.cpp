#include "objects/Character.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/TweenSystem.h"
#include "framework/Sound.h"
#include "framework/Timer.h"
#include "objects/Bubble.h"
#include "objects/CollisionTrigger.h"
#include "play/MainController.h"
#include "rope/Candy.h"

namespace snip {

void Character::Awake() { instance = this; }

void Character::Start() {
    once_ = false;
    anim_ = GetComponent<Animator>();
    ct->onTriggerEnter.Add([this](Collider2D& other) { OnMouthEnter(other); }, this);
    subscribed_ = ct;
}

void Character::OnDestroy() {
    if (auto* relay = subscribed_.get()) relay->onTriggerEnter.RemoveKey(this);
}

void Character::Update() {
    if (MainController::characterDie && !once_) {
        LostCandy();
        once_ = true;
    }
}

void Character::OnTriggerEnter2D(Collider2D& other) {
    if (!other.CompareTag("Candy")) return;
    anim_->SetTrigger("eat");
    Timer::Schedule(this, kHoldMouthDelay, [this] {
        if (eating_) return;
        if (anim_->IsInState("Eat")) anim_->speed = 0;
    });
}

void Character::OnTriggerExit2D(Collider2D& other) {
    if (!other.CompareTag("Candy")) return;
    anim_->speed = 1;
}

void Character::OnMouthEnter(Collider2D& other) {
    if (!other.CompareTag("Candy2")) return;
    // The core may leave and enter the mouth again while it is pulled in: one meal per candy,
    // or the win would run twice.
    if (eaten_) return;
    // A lost level stays lost: a candy that reaches the mouth after the countdown ended
    // (behind a dialog, where the loss shows no panel) would otherwise record a win.
    if (MainController::instance->status == MainController::Status::GameOver) return;
    eaten_ = true;
    MainController::instance->SetStatus(MainController::Status::Complete);
    eating_ = true;
    Candy* candy = other.gameObject()->GetComponentInParent<Candy>();
    if (!candy) throw NullReferenceError("Character: the candy core that reached the mouth belongs to no Candy");
    MoveCandyToMouth(*candy);
}

void Character::MoveCandyToMouth(Candy& candy) {
    MainController::winStatus = true;
    candy.DisconnectFromChains();
    candy.rb->SetVelocity({0, 0});
    GameObject* candyObject = candy.gameObject();
    Vec3 mouth = transform()->position();
    const Vec3 swallowed(0.8f, 0.8f, 0.8f);
    Tween::MoveTo(candyObject, mouth, kSwallowTime);
    Tween::ScaleTo(candyObject, swallowed, kSwallowTime);
    // A carrying bubble stops and goes into the mouth with the candy; it bursts when the candy goes.
    if (Bubble* bubble = candy.bubble.get()) {
        bubble->StopFlying();
        Tween::MoveTo(bubble->gameObject(), mouth, kSwallowTime);
        Tween::ScaleTo(bubble->gameObject(), swallowed, kSwallowTime);
    }

    Ref<Candy> eaten(&candy);
    Timer::Schedule(this, kSwallowTime, [this, eaten] {
        anim_->speed = 1;
        // A hazard may have broken the candy on its way in (an orbiting spike through the
        // mouth): the meal stands, there is nothing left to swallow.
        Candy* c = eaten.get();
        if (!c || c->isDestroyed) return;
        c->Destroy();
        Sound::instance->Play(Sound::Others::Eating);
    });
    Timer::Schedule(this, kEatingTime, [this] { eating_ = false; });
    // The win needs no state of its own: one task serves every eating sequence.
    static const Timer::Task win = [] { MainController::instance->OnGameComplete(); };
    Timer::Schedule(this, kWinDelay, win);
}

void Character::LostCandy() {
    if (anim_->IsInState("Sad")) return;
    anim_->SetTrigger("miss");
    Sound::instance->Play(Sound::Others::Sad);
}

}  // namespace snip
