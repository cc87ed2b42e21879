/*
 * Turns presses from two routes, the blower's own mouse event and the relay found in `Start`, into
 * at most one gust per frame. `Press` raises the wind's force, stamps the gust with the current
 * time and passes that stamp to `ResetEffector`, whose timer cuts the force only if the stamp is
 * still the latest. `OnDestroy` undoes the subscription by the same key.
 */
#include "objects/Blower.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/AreaEffector2D.h"
#include "framework/CUtils.h"
#include "framework/Sound.h"
#include "framework/Timer.h"
#include "objects/MonoUtils.h"
#include "objects/UIEvent.h"

namespace snip {

void Blower::Start() {
    relay_ = gameObject()->GetComponentInChildren<UIEvent>();
    if (!relay_) throw NullReferenceError("Blower: no UIEvent on the blower or below it");
    relay_->onMouseDown.Add([this] { Press(); }, this);
}

void Blower::OnDestroy() {
    if (UIEvent* relay = relay_.get()) relay->onMouseDown.RemoveKey(this);
}

void Blower::OnMouseDown() { Press(); }

void Blower::Press() {
    // A relay on the blower's own collider hears the same press as the blower itself.
    if (pressFrame_ == Time::frameCount) return;
    pressFrame_ = Time::frameCount;
    AreaEffector2D* wind = effector.get();
    if (!wind) throw NullReferenceError("Blower: no effector set");
    if (auto* anim = GetComponent<Animator>()) anim->SetTrigger("Blow");
    wind->forceMagnitude = forceMagnitude;
    currentID_ = CUtils::GetCurrentTime();
    ResetEffector(currentID_);
    if (Sound* sound = Sound::instance.get()) sound->Play(Sound::Others::Pump);

    const Vec2 nozzle = transform()->right().Normalized();
    const Vec3 at = transform()->position() + Vec3(nozzle * kPuffDistance, 0);
    MonoUtils* effects = MonoUtils::instance.get();
    if (!effects || !effects->blowerEffect) throw NullReferenceError("MonoUtils.blowerEffect is not set");
    Scene* scene = gameObject()->scene();
    if (GameObject* puff = scene->Instantiate(*effects->blowerEffect, at, transform()->rotation()))
        scene->Destroy(puff, kPuffLifetime);
}

void Blower::ResetEffector(double id) {
    // The timer keeps its own reference, so it switches off the area this press switched on even
    // if `effector` is reassigned meanwhile.
    Ref<AreaEffector2D> wind = effector;
    // Presses at 0 and 0.1 s: the first timer, at 0.2 s, finds a newer id and does nothing; the
    // second ends the wind at 0.3 s.
    Timer::Schedule(this, kGustTime, [this, id, wind] {
        if (currentID_ != id) return;  // a later press carries the gust on
        if (AreaEffector2D* w = wind.get()) w->forceMagnitude = 0;
    });
}

}  // namespace snip
