// `Graphic`: the base of everything an interface draws (images, text). It holds
// the colour and whether the graphic catches the pointer; the pointer router
// hits graphics, the drawing backend draws them over their RectTransform.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace snip {

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    /// Whether a press on the graphic reaches the interface (and is kept from the colliders).
    bool raycastTarget = true;
    /// Multiplied into `color` while a button or toggle shows its pressed or
    /// disabled state; set by that control, never saved.
    Color stateTint = Color::White();

    /// The colour to draw with: `color` times `stateTint`.
    Color drawColor() const {
        return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a};
    }
    /// The RectTransform next to it (null when the object has none: nothing is drawn or hit).
    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    /// Whether a screen point (pixels) lies on the graphic. Ignores clipping (the router applies it).
    virtual bool HitTest(Vec2 screenPoint) const;
};

/// Clips the drawing of its object's descendants, and the pointer's hits on them,
/// to its object's rect (the viewport of a scroll view).
class RectMask2D : public Behaviour {
    SNIP_COMPONENT(RectMask2D)
};

}  // namespace snip
