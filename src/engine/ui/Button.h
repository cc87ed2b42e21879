// `Button`: a control that calls its `onClick` bindings and listeners when the
// player presses and releases it (without dragging away) while it is interactable.
// Button handlers are bound in the scene data; code may listen too.
#pragma once
#include "engine/ui/MethodBinding.h"
#include "engine/ui/Selectable.h"

namespace snip {

class Button : public Selectable, public PointerClickHandler {
    SNIP_COMPONENT(Button)
public:
    BindingEvent<> onClick;

    /// Raises onClick if the button is interactable (the router calls it on a click;
    /// input scripts and tests may too).
    void Click();
    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace snip
