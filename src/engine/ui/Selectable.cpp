/*
 * Keeps an interactable flag and a pressed flag, derives one state from them, and shows it on the
 * target graphic. Code here that changes either flag calls RefreshLook afterwards, or the graphic
 * would keep its old look.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/Image.h"

namespace snip {

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    // A press held while the control is switched off must not reappear when it is switched on
    // again.
    if (!on) pressed_ = false;
    RefreshLook();
}

Selectable::State Selectable::state() const {
    if (!interactable_) return State::Disabled;
    return pressed_ ? State::Pressed : State::Normal;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { RefreshLook(); }

void Selectable::OnDisable() {
    pressed_ = false;
    RefreshLook();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    RefreshLook();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // Not guarded by IsInteractable, so a release clears the press even on a disabled control.
    pressed_ = false;
    RefreshLook();
}

void Selectable::RefreshLook() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    State s = state();
    g->stateTint = s == State::Disabled ? disabledColor : s == State::Pressed ? pressedColor : normalColor;
    if (auto* image = dynamic_cast<Image*>(g))
        image->overrideSprite = s == State::Disabled ? disabledSprite : s == State::Pressed ? pressedSprite : nullptr;
}

}  // namespace snip
