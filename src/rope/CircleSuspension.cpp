/*
 * Turns the candy's first contact with a ring into a rope. Start subscribes to the trigger relay
 * on the "Circle" child, OnCircleEnter filters the contacts, and Create builds the rope, starts
 * the ring's animation and then tells the listeners.
 */
#include "rope/CircleSuspension.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "objects/CollisionTrigger.h"

namespace snip {

void CircleSuspension::Start() {
    circle = transform()->Find("Circle");
    if (!circle) throw NullReferenceError("CircleSuspension '" + name() + "' has no child named \"Circle\"");
    relay_ = circle->gameObject()->GetComponent<CollisionTrigger>();
    if (!relay_) throw NullReferenceError("CircleSuspension '" + name() + "': \"Circle\" has no CollisionTrigger");
    relay_->onTriggerEnter.Add([this](Collider2D& other) { OnCircleEnter(other); }, this);
}

void CircleSuspension::OnDestroy() {
    // The relay sits on a child object that may be gone already, hence the check before
    // unsubscribing.
    if (CollisionTrigger* relay = relay_.get()) relay->onTriggerEnter.RemoveKey(this);
}

void CircleSuspension::OnCircleEnter(Collider2D& other) {
    // A spent ring has its trigger off; reports of contacts already under way change nothing.
    auto* ring = circle->gameObject()->GetComponent<CircleCollider2D>();
    if (!ring) throw NullReferenceError("CircleSuspension '" + name() + "': \"Circle\" has no CircleCollider2D");
    if (!ring->enabled()) return;
    if (!other.gameObject()->CompareTag("Candy")) return;
    // Switched off before the rope is built, so a further contact report stops at the enabled()
    // test and the ring makes one rope only.
    ring->SetEnabled(false);
    Create(other.gameObject());
}

// Does not look at the ring's trigger itself; the one-rope rule is kept by OnCircleEnter.
// Listeners are told last, when the chain holder they receive has been through the builder.
void CircleSuspension::Create(GameObject* candy) {
    if (!candy) throw NullReferenceError("CircleSuspension.Create: no candy");
    GameObject* holder = gameObject()->scene()->CreateObject("CHolder");
    rope2D.CreateRope(holder, chainObject, transform(), candy->transform(), false, false, true, true, true, true,
                      ropeMaterial, kRopeWidth, ropeLength);
    Disappear();
    if (!onRopeCreated.empty()) onRopeCreated.Raise(holder->transform());
}

void CircleSuspension::Disappear() {
    auto* anim = GetComponent<Animator>();
    if (!anim) throw NullReferenceError("CircleSuspension '" + name() + "' has no Animator");
    anim->SetTrigger("disappear");
}

}  // namespace snip
