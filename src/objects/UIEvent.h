// `UIEvent`: a relay that turns presses on its object into events: a click from
// the interface system, and a press or drag on the object's collider. Bubbles
// and blowers are tapped through it.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"

namespace snip {

class UIEvent : public Behaviour, public PointerClickHandler {
    SNIP_COMPONENT(UIEvent)
public:
    /// The interface system reported a click on this object.
    Event<const PointerEventData&> onPointerClick;
    /// The player pressed on this object's collider.
    Event<> onMouseDown;
    /// The player drags from this object's collider: once per frame of the drag.
    Event<> onMouseDrag;

    void OnPointerClick(const PointerEventData& e) override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
};

}  // namespace snip
