/*
 * Funnels pointer clicks and direct calls through one interactability check before raising
 * onClick.
 */
#include "engine/ui/Button.h"

namespace snip {

void Button::Click() {
    if (!IsInteractable()) return;
    onClick.Invoke(this, "onClick");
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

}  // namespace snip
