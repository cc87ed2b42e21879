#include "objects/Lightning.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "framework/Sound.h"
#include "objects/Bubble.h"
#include "rope/Candy.h"

namespace snip {

void Lightning::OnTriggerEnter2D(Collider2D& other) {
    GameObject* go = other.gameObject();
    if (!go->CompareTag(kCandyTag)) return;
    Candy* candy = go->GetComponent<Candy>();
    if (!candy) throw NullReferenceError("Lightning: a \"Candy\" collider carries no Candy");
    // A second lightning (or this one again) may report the candy before it is gone at the frame's end.
    if (candy->isDestroyed) return;
    if (zapSound && Sound::instance) Sound::instance->Play(zapSound);
    if (Bubble* bubble = candy->bubble.get()) bubble->Destroy();
    candy->Destroy();
}

}  // namespace snip
