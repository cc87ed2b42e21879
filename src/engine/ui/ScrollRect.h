// `ScrollRect`: a scroll view. The player drags its `content` inside the
// `viewport`; past the content's edges the drag gives way like a rubber band and
// springs back on release, and a fling keeps moving and slows down (inertia).
// Level selection pages snap on top of it through its normalised position and velocity.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/MethodBinding.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace snip {

enum class MovementType {
    Unrestricted,  // the content may leave the viewport
    Elastic,       // it may be pulled past its edges and springs back
    Clamped,       // it stops at its edges
};

template <>
struct EnumNames<MovementType> {
    static constexpr const char* names[] = {"Unrestricted", "Elastic", "Clamped"};
};

class ScrollRect : public Behaviour,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
    SNIP_COMPONENT(ScrollRect)
public:
    Ref<RectTransform> content;
    /// The visible window; the RectTransform of this object when unset.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Elastic: roughly the time the spring back takes, seconds.
    float elasticity = 0.1f;
    bool inertia = true;
    /// Fraction of the velocity kept after one second of free movement (0..1).
    float decelerationRate = 0.135f;
    /// Raised with the normalised position whenever the content moves.
    BindingEvent<Vec2> onValueChanged;

    /// Content velocity, canvas units per second (positive x: moving right).
    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    /// Scroll position per axis, 0..1: 0 shows the content's left / bottom edge,
    /// 1 its right / top edge. Outside 0..1 while pulled past an edge.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(0, v); }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(1, v); }

    void OnInitializePotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    /// Elastic return, inertia and the velocity estimate, in unscaled time
    /// (a paused game still scrolls).
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* View() const;
    /// The canvas-unit shift that brings the content, moved by `shift`, back within its bounds.
    Vec2 Overflow(Vec2 shift) const;
    void SetNormalizedAxis(int axis, float value);
    /// Moves the content by a canvas-unit shift; raises onValueChanged when it moved.
    void MoveContent(Vec2 shift);
    Vec2 PointerCanvas(Vec2 screen) const;

    Vec2 velocity_{};
    bool dragging_ = false;
    Vec2 dragStartContent_{};  // content canvas position at the start of the drag
    Vec2 dragStartPointer_{};  // pointer canvas position at the press
    Vec2 lastContentPos_{};
    bool haveLastPos_ = false;
};

}  // namespace snip
