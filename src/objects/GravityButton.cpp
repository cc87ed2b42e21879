/*
 * Listens to a tap relay and turns each press into a flip of global gravity. A press goes from the
 * relay to the control if there is one, otherwise directly to the flip, which updates gravity and
 * the look before playing sounds. Start needs the look and the relay and throws without either.
 */
#include "objects/GravityButton.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Button.h"
#include "framework/Sound.h"
#include "objects/UIEvent.h"
#include "play/CButton.h"

namespace snip {

void GravityButton::Start() {
    look_ = GetComponent<CButton>();
    if (!look_) throw NullReferenceError("GravityButton: no CButton on the switch");
    control_ = GetComponent<Button>();
    relay_ = gameObject()->GetComponentInChildren<UIEvent>();
    if (!relay_) throw NullReferenceError("GravityButton: no UIEvent on the switch or below it");
    // Registered under `this` as the key, so that OnDestroy can remove exactly this listener.
    relay_->onMouseDown.Add([this] { Press(); }, this);
    // Must be read before the first UpdateGravity, which scales this value.
    origin_ = Physics2D::gravity();
    UpdateGravity();
}

void GravityButton::OnDestroy() {
    if (UIEvent* relay = relay_.get()) relay->onMouseDown.RemoveKey(this);
}

void GravityButton::Press() {
    // Through the control when there is one: it ignores the press while it is locked.
    if (Button* control = control_.get())
        control->Click();
    else
        OnClick();
}

void GravityButton::UpdateGravity() {
    // Computed from the stored origin, not from current gravity, so repeated calls give the same
    // result. Only y changes sign: (0, -10) becomes (0, 10).
    Physics2D::SetGravity({origin_.x, origin_.y * (isNormal ? 1.0f : -1.0f)});
    look_->SetActiveSprite(isNormal);
}

void GravityButton::OnClick() {
    isNormal = !isNormal;
    UpdateGravity();
    if (Sound* sound = Sound::instance.get()) {
        sound->PlayButton(Sound::Button::Default);
        if (flipSound) sound->Play(flipSound);
    }
}

void RegisterGravityButtonType(Registry& r) {
    r.Add<GravityButton>()
        .Field("isNormal", &GravityButton::isNormal)
        .Field("flipSound", &GravityButton::flipSound)
        .Method("OnClick", &GravityButton::OnClick);
}

}  // namespace snip
