/*
 * Finds the animator once at start, then answers each new collision with its trigger; the sound
 * also needs a tagged object, a clip and a Sound instance.
 */
#include "objects/Float.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "framework/Sound.h"

namespace snip {

void Float::Start() { anim_ = gameObject()->GetComponentInChildren<Animator>(); }

void Float::OnCollisionEnter2D(Collision2D& collision) {
    anim_->SetTrigger(kBounceTrigger);
    GameObject* other = collision.gameObject.get();
    if (other && other->CompareTag("Candy") && bounceSound && Sound::instance) Sound::instance->Play(bounceSound);
}

}  // namespace snip
