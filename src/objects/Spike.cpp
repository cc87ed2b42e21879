#include "objects/Spike.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "framework/Sound.h"
#include "objects/Bubble.h"
#include "rope/Candy.h"

namespace snip {

void Spike::OnTriggerEnter2D(Collider2D& other) {
    GameObject* go = other.gameObject();
    // Both checks run, the bubble first: a carried bubble bursts, then its candy goes with it.
    if (go->CompareTag(kBubbleCoreTag)) {
        Bubble* bubble = go->GetComponentInParent<Bubble>();
        if (!bubble) throw NullReferenceError("Spike: a \"Bubble2\" collider belongs to no Bubble");
        if (!bubble->isDestroyed) {
            Hit();
            bubble->Destroy();
        }
        bubble->DestroyCandy();
    }
    if (go->CompareTag(kCandyCoreTag)) {
        Candy* candy = go->GetComponentInParent<Candy>();
        if (!candy) throw NullReferenceError("Spike: a \"Candy2\" collider belongs to no Candy");
        // The core may touch a second spike (or this one again) before the candy is gone at the frame's end.
        if (candy->isDestroyed) return;
        Hit();
        candy->Destroy();
    }
}

void Spike::Hit() {
    if (hitSound && Sound::instance) Sound::instance->Play(hitSound);
}

}  // namespace snip
