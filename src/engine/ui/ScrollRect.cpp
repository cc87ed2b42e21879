/*
 * Moves a content rect inside a viewport by dragging, fling and spring back, in canvas units and
 * one axis at a time. The drag callbacks place the content from positions stored when the drag
 * began, while LateUpdate moves it only between drags. Both ask Overflow for the shift that brings
 * the content back in bounds, then hand their result to MoveContent, which does the move and
 * raises onValueChanged. They also share velocity_: LateUpdate estimates it during a drag and
 * spends it after the release.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Easing.h"
#include "engine/ui/Canvas.h"

namespace snip {
namespace {

float& Axis(Vec2& v, int a) { return a == 0 ? v.x : v.y; }
float Axis(const Vec2& v, int a) { return a == 0 ? v.x : v.y; }

// How far the content appears past an edge when pulled `overflow` units past it:
// grows ever slower and never beyond the viewport's size. Keeps the sign.
float RubberBand(float overflow, float viewSize) {
    // A viewport without size would divide by zero below.
    if (viewSize <= 0) return 0;
    // With a 100 unit view, a pull of 100 shows 1 - 1/1.55 of it, about 35 units, and a pull of
    // 1000 about 85.
    float shown = (1 - 1 / (std::fabs(overflow) * 0.55f / viewSize + 1)) * viewSize;
    return overflow < 0 ? -shown : shown;
}


}  // namespace

RectTransform* ScrollRect::View() const {
    return viewport ? viewport.get() : GetComponent<RectTransform>();
}

Vec2 ScrollRect::PointerCanvas(Vec2 screen) const {
    RectTransform* v = View();
    Canvas* c = v ? v->canvas() : nullptr;
    return c ? c->ScreenToCanvas(screen) : screen;
}

// Each axis is solved alone. For a view of 0..100 and content 300 wide, a left edge at 20 gives
// -20, and one at -250 (right edge at 50) gives +50.
Vec2 ScrollRect::Overflow(Vec2 shift) const {
    RectTransform* v = View();
    if (!content || !v) return {};
    UIRect c = content->GetCanvasRect();
    UIRect view = v->GetCanvasRect();
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        float cmin = Axis(c.min(), a) + Axis(shift, a), csize = Axis(c.size(), a);
        float vmin = Axis(view.min(), a), vsize = Axis(view.size(), a);
        float fix = 0;
        if (csize < vsize) fix = vmin + (vsize - csize) * Axis(content->pivot, a) - cmin;  // smaller: sit by its pivot
        else if (cmin > vmin) fix = vmin - cmin;
        else if (cmin + csize < vmin + vsize) fix = vmin + vsize - (cmin + csize);
        // Rounding residue must become an exact 0, because callers compare the result with 0 to
        // tell whether an edge was passed.
        Axis(out, a) = std::fabs(fix) < 1e-4f ? 0 : fix;
    }
    return out;
}

Vec2 ScrollRect::normalizedPosition() const {
    RectTransform* v = View();
    if (!content || !v) return {};
    UIRect c = content->GetCanvasRect();
    UIRect view = v->GetCanvasRect();
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        float cmin = Axis(c.min(), a), vmin = Axis(view.min(), a);
        float range = Axis(c.size(), a) - Axis(view.size(), a);
        // Content from -50 to 250 in a view of 0..100 has a range of 200 and gives 0.25. Without a
        // range to scroll, the result is just 0 or 1, which avoids the division.
        Axis(out, a) = range > 1e-4f ? (vmin - cmin) / range : (vmin > cmin ? 1.0f : 0.0f);
    }
    return out;
}

// The axes move one after the other, so changing both raises onValueChanged twice, first with the
// old y.
void ScrollRect::SetNormalizedPosition(Vec2 p) {
    SetNormalizedAxis(0, p.x);
    SetNormalizedAxis(1, p.y);
}

// Inverts normalizedPosition for one axis. The value is not clamped, and velocity_ is left as it
// is, so a running fling goes on from the new place.
void ScrollRect::SetNormalizedAxis(int axis, float value) {
    RectTransform* v = View();
    if (!content || !v) return;
    UIRect c = content->GetCanvasRect();
    UIRect view = v->GetCanvasRect();
    float range = Axis(c.size(), axis) - Axis(view.size(), axis);
    float wantedMin = Axis(view.min(), axis) - value * range;
    Vec2 shift;
    Axis(shift, axis) = wantedMin - Axis(c.min(), axis);
    MoveContent(shift);
}

void ScrollRect::MoveContent(Vec2 shift) {
    if (!content || (std::fabs(shift.x) < 1e-6f && std::fabs(shift.y) < 1e-6f)) return;
    content->MoveByCanvas(shift);
    onValueChanged.Invoke(this, "onValueChanged", normalizedPosition());
}

// A press stops a running fling at once, before it is known whether it becomes a drag.
void ScrollRect::OnInitializePotentialDrag(const PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (!content || !isActiveAndEnabled()) return;
    dragging_ = true;
    dragStartContent_ = content->canvasPosition();
    dragStartPointer_ = PointerCanvas(e.pressPosition);  // the content follows the finger from the press on
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || !content) return;
    Vec2 pointerMove = PointerCanvas(e.position) - dragStartPointer_;
    Vec2 now = content->canvasPosition();
    Vec2 shift;
    // Measured from the start of the drag rather than the last event, so rubber banding from
    // earlier events does not add up.
    if (horizontal) shift.x = dragStartContent_.x + pointerMove.x - now.x;
    if (vertical) shift.y = dragStartContent_.y + pointerMove.y - now.y;
    if (movementType != MovementType::Unrestricted) {
        Vec2 fix = Overflow(shift);
        RectTransform* v = View();
        Vec2 viewSize = v ? v->GetCanvasRect().size() : Vec2{};
        for (int a = 0; a < 2; ++a) {
            // For f = -40 in a 100 unit view, elastic adds -40 + 18 = -22, leaving 18 units of
            // overshoot visible; clamped adds the full -40.
            float f = Axis(fix, a);
            if (f == 0) continue;
            // Clamped stops at the edge; elastic shows a shrinking part of the overshoot.
            Axis(shift, a) += movementType == MovementType::Clamped ? f : f - RubberBand(f, Axis(viewSize, a));
        }
    }
    MoveContent(shift);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
    if (!inertia) velocity_ = {};
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
    // Otherwise a move made while disabled could count as fling velocity in the next drag.
    haveLastPos_ = false;
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time::unscaledDeltaTime;
    if (dt <= 0) return;
    if (dragging_) {
        // Estimate the fling velocity from the content's recent movement.
        if (inertia && haveLastPos_) {
            Vec2 frameVelocity = (content->canvasPosition() - lastContentPos_) / dt;
            // The blend smooths out uneven frames: at 0.02 s the estimate goes a fifth of the way
            // to the new value, and from 0.1 s on it takes it over whole.
            velocity_ = Vec2::Lerp(velocity_, frameVelocity, std::min(1.0f, dt * 10));
        }
    } else {
        Vec2 fix = Overflow({});
        Vec2 shift;
        for (int a = 0; a < 2; ++a) {
            float& v = Axis(velocity_, a);
            if (!(a == 0 ? horizontal : vertical)) {
                v = 0;
                continue;
            }
            float f = Axis(fix, a);
            // Past an edge the spring replaces inertia and starts from the fling's remaining
            // velocity. It runs from 0 to f, so the result is this frame's shift.
            if (movementType == MovementType::Elastic && f != 0) {
                float moved = SmoothDamp(0, f, v, std::max(elasticity, 0.001f), dt);
                if (std::fabs(f - moved) < 0.01f) {
                    moved = f;
                    v = 0;
                }
                Axis(shift, a) = moved;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a
                // speed of 1000 falls to 135 after one second.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                Axis(shift, a) = v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Tests the place the content is about to reach, so it stops on the edge within this
            // frame and loses its speed on that axis.
            Vec2 after = Overflow(shift);
            if (after.x != 0) velocity_.x = 0;
            if (after.y != 0) velocity_.y = 0;
            shift += after;
        }
        MoveContent(shift);
    }
    lastContentPos_ = content->canvasPosition();
    haveLastPos_ = true;
}

}  // namespace snip
