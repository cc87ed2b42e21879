// `CButton`: the kit button of the menus. It switches a button between its open
// and its locked look: the images' sprites, the label's colour and whether the
// button takes presses. Level buttons of the selection screens use it, and
// buttons in the level itself (the gravity switch) with world sprites.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace snip {

class Registry;

class CButton : public Behaviour {
    SNIP_COMPONENT(CButton)
public:
    /// The images whose sprites change; `activeSprites[i]` / `inactiveSprites[i]` go to `images[i]`.
    std::vector<Ref<Image>> images;
    std::vector<SpriteRef> activeSprites;
    std::vector<SpriteRef> inactiveSprites;
    /// World sprites that change the same way; `renderers[i]` takes the sprites at
    /// `images.size() + i` of the two lists.
    std::vector<Ref<SpriteRenderer>> renderers;
    Color activeTextColor = Color::White();
    Color inActiveTextColor{0.5f, 0.5f, 0.5f, 1};
    /// The control made interactable or not (may be absent).
    Ref<Button> button;
    /// The object with the button's label (may be absent).
    Ref<GameObject> buttonText;
    bool isActive = true;

    /// Stores the look, sets the control's interactable state, the label colour and the
    /// images' and renderers' sprites. A sprite list shorter than both is bad data: std::out_of_range.
    void SetActiveSprite(bool active);
    /// Sets the label's text, when there is a label.
    void SetText(const std::string& text);
    bool IsActive() const { return isActive; }
};

void RegisterCButtonType(Registry& r);

}  // namespace snip
