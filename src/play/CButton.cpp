/*
 * Applies one flag to the control, the label colour and the sprites in a single call; the label's
 * text is set separately and leaves the look alone.
 */
#include "play/CButton.h"

#include "engine/ui/Text.h"

namespace snip {

void CButton::SetActiveSprite(bool active) {
    isActive = active;
    if (button) button->SetInteractable(active);
    if (buttonText)
        if (auto* label = buttonText->GetComponent<Text>()) label->color = active ? activeTextColor : inActiveTextColor;
    for (size_t i = 0; i < images.size(); ++i) {
        const SpriteRef& s = active ? activeSprites.at(i) : inactiveSprites.at(i);
        images[i]->sprite = s;
    }
    for (size_t i = 0; i < renderers.size(); ++i) {
        // With 2 images, renderer 0 takes sprite 2, so adding an image shifts every renderer's
        // sprite.
        const size_t k = images.size() + i;
        renderers[i]->sprite = active ? activeSprites.at(k) : inactiveSprites.at(k);
    }
}

void CButton::SetText(const std::string& text) {
    if (!buttonText) return;
    if (auto* label = buttonText->GetComponent<Text>()) label->SetText(text);
}

}  // namespace snip
