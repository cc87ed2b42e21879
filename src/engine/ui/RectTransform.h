// `RectTransform`: the layout rectangle of an interface object, kept next to its
// Transform. A rect is placed by anchors within its parent's rect, an anchored
// position and a size delta, around its pivot; nested rects follow their parents.
// Graphics, the pointer router and the drawing backend read the computed rects.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace snip {

class Canvas;

/// An axis-aligned rectangle by its minimum corner and size. In canvas units the
/// origin is the canvas's bottom left and y points up; in screen pixels the
/// origin is the window's top left and y points down (x, y is then the top left).
struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const UIRect&) const = default;
    /// The overlap of two rects (zero size when they do not meet).
    static UIRect Intersect(const UIRect& a, const UIRect& b);
};

class RectTransform final : public Component {
    SNIP_COMPONENT(RectTransform)
public:
    /// Corners of the anchor rect as fractions (0..1) of the parent rect, from its bottom left.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// The point the rect is placed and scaled around, as a fraction of its own size.
    Vec2 pivot{0.5f, 0.5f};
    /// Size minus the anchor rect's size, canvas units (with equal anchors: the size).
    Vec2 sizeDelta{100, 100};
    /// The pivot's offset from its place within the anchor rect, canvas units.
    Vec2 anchoredPosition{};

    /// Where a rect sits in its canvas: the canvas position of its pivot and the
    /// scale accumulated from the Transforms' local scales down to it.
    struct Frame {
        Vec2 origin;
        Vec2 scale{1, 1};
    };

    /// The root canvas this rect is laid out in, or null when it is under none.
    Canvas* canvas() const;
    /// Own size in canvas units, before scaling.
    Vec2 size() const;
    /// Own rect around the pivot, before scaling: x = -pivot.x * width.
    UIRect rect() const;
    Frame frame() const;
    /// The rect in canvas units, scaled and placed.
    UIRect GetCanvasRect() const;
    /// The rect in screen pixels (needs a canvas; else the canvas rect unchanged).
    /// `scale`, when given, gets the scale accumulated down to it (Frame::scale).
    UIRect GetScreenRect(Vec2* scale = nullptr) const;
    /// The screen rect with every local scale from the canvas down to this rect at 1,
    /// where a scale animation (a dialog popping open) comes to rest; equal to
    /// GetScreenRect when no scale is set. `scale`, when given, gets the scale
    /// accumulated now (Frame::scale).
    UIRect GetRestScreenRect(Vec2* scale = nullptr) const;

    /// A canvas point to this rect's own unscaled units around its pivot, and back.
    Vec2 CanvasToLocal(Vec2 canvasPoint) const;
    Vec2 LocalToCanvas(Vec2 local) const;
    /// The canvas point of the pivot.
    Vec2 canvasPosition() const { return frame().origin; }
    /// Moves the rect by `delta` canvas units (anchoredPosition changes by it over the parent's scale).
    void MoveByCanvas(Vec2 delta);
    /// Stretches to fill the parent rect (anchors 0..1, no size delta, no offset).
    void StretchToParent();
};

}  // namespace snip
