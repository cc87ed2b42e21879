// `Selectable`: the base of interface controls that the player presses (buttons,
// toggles). It holds the interactable switch and the pressed state, and shows
// them on its target graphic by tint colours and optional state sprites.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace snip {

class Selectable : public Behaviour, public PointerDownHandler, public PointerUpHandler {
public:
    enum class State { Normal, Pressed, Disabled };

    /// The graphic that shows the state; the Graphic on the same object when unset.
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Shown instead of the target image's sprite in these states, when set.
    SpriteRef pressedSprite;
    SpriteRef disabledSprite;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    /// Interactable, and active and enabled: presses reach it.
    bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
    /// Held down by the pointer now (for the backend to draw).
    bool pressed() const { return pressed_; }
    State state() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    /// Puts the state's colour and sprite on the target graphic.
    void RefreshLook();

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace snip
