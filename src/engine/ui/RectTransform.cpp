/*
 * Computes an element's rect by recursing up to the root canvas and composing anchors, pivots and
 * scales on the way back down. Each Layout pairs a frame, the pivot's place and accumulated scale
 * in canvas units, with an unscaled rect around that pivot. Place combines the two, and the canvas
 * turns the result into pixels. Nothing is cached, so each query repeats the walk and sees the
 * present values. Of the Transform only the local scale takes part, not its position or rotation.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace snip {

UIRect UIRect::Intersect(const UIRect& a, const UIRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rects that do not overlap get size 0, not a negative one: spans 0..10 and 20..30 give x 20,
    // width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

namespace {

struct Layout {
    RectTransform::Frame frame;
    UIRect local;  // around the pivot, unscaled
};

// A nested canvas gives null, so it is laid out by its RectTransform like any other element.
Canvas* RootCanvasOn(const GameObject& g) {
    Canvas* c = g.GetComponent<Canvas>();
    return c && c->isRootCanvas() ? c : nullptr;
}

Layout LayoutOf(const GameObject& g, bool atRest = false, Vec2* scale = nullptr);

// The nearest ancestor that lays out its children: one with a rect or a root canvas.
const GameObject* LayoutParent(const GameObject& g) {
    for (Transform* t = g.transform()->parent(); t; t = t->parent()) {
        GameObject* p = t->gameObject();
        if (p->GetComponent<RectTransform>() || RootCanvasOn(*p)) return p;
    }
    return nullptr;
}

// A root fills the whole canvas whatever its anchors say; only its pivot counts. At 1080 x 1920
// with pivot 0.5 the origin is (540, 960) and the local rect starts at (-540, -960), which puts
// its corner on canvas (0, 0).
Layout RootLayout(const Canvas& canvas, const RectTransform* rt) {
    Vec2 size = canvas.size();
    Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    Layout l;
    l.frame.origin = {size.x * pivot.x, size.y * pivot.y};
    l.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return l;
}

// `ls`: the rect's local scale as it is laid out (its Transform's, or 1 at rest).
Layout ChildLayout(const RectTransform& rt, const Layout& parent, Vec2 ls) {
    Vec2 pmin = parent.local.min(), psize = parent.local.size();
    Vec2 refMin{pmin.x + psize.x * rt.anchorMin.x, pmin.y + psize.y * rt.anchorMin.y};
    Vec2 refMax{pmin.x + psize.x * rt.anchorMax.x, pmin.y + psize.y * rt.anchorMax.y};
    Vec2 span = refMax - refMin;
    // With equal anchors the span is 0 and sizeDelta is the size itself; stretched across a parent
    // 400 wide, a sizeDelta of -20 gives 380.
    Vec2 size = span + rt.sizeDelta;
    Vec2 pivotInParent{refMin.x + span.x * rt.pivot.x + rt.anchoredPosition.x,
                       refMin.y + span.y * rt.pivot.y + rt.anchoredPosition.y};
    Layout l;
    // The pivot was found in the parent's unscaled units, so the parent's scale is applied before
    // adding its origin.
    l.frame.origin = parent.frame.origin + Vec2{parent.frame.scale.x * pivotInParent.x,
                                                parent.frame.scale.y * pivotInParent.y};
    l.frame.scale = {parent.frame.scale.x * ls.x, parent.frame.scale.y * ls.y};
    l.local = {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
    return l;
}

// `atRest`: every local scale taken as 1, where a scale animation (a dialog popping
// open) comes to rest. `scale`, when given, gets the scale accumulated as it is now.
Layout LayoutOf(const GameObject& g, bool atRest, Vec2* scale) {
    const RectTransform* rt = g.GetComponent<RectTransform>();
    if (scale) *scale = {1, 1};
    // Returns before any scale is multiplied in, so the root canvas's own local scale does not
    // count.
    if (Canvas* c = RootCanvasOn(g)) return RootLayout(*c, rt);
    Layout parent;  // outside any canvas: a zero rect at the origin
    if (const GameObject* p = LayoutParent(g)) parent = LayoutOf(*p, atRest, scale);
    // Only the object first asked about can lack a rect here, as LayoutParent skips such
    // ancestors; it takes over its parent's layout.
    if (!rt) return parent;
    Vec3 ls = rt->transform()->localScale();
    // The recursion has already filled in the ancestors' product. This uses the present scale even
    // at rest, unlike the layout below.
    if (scale) *scale = {scale->x * ls.x, scale->y * ls.y};
    return ChildLayout(*rt, parent, atRest ? Vec2{1, 1} : Vec2{ls.x, ls.y});
}

UIRect Place(const RectTransform::Frame& f, const UIRect& local) {
    // A negative scale swaps the edges, which min and abs put right: origin 100, scale -1 and
    // local 0..50 give x 50, width 50.
    float x0 = f.origin.x + f.scale.x * local.x, x1 = f.origin.x + f.scale.x * (local.x + local.width);
    float y0 = f.origin.y + f.scale.y * local.y, y1 = f.origin.y + f.scale.y * (local.y + local.height);
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

UIRect ScreenRectOf(const RectTransform& rt, bool atRest, Vec2* scale) {
    Layout l = LayoutOf(*rt.gameObject(), atRest, scale);
    UIRect r = Place(l.frame, l.local);
    Canvas* c = rt.canvas();
    // Without a canvas there is no conversion to pixels, and the rect is returned as laid out.
    return c ? c->CanvasToScreen(r) : r;
}

}  // namespace

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

Vec2 RectTransform::size() const { return LayoutOf(*gameObject()).local.size(); }
UIRect RectTransform::rect() const { return LayoutOf(*gameObject()).local; }
RectTransform::Frame RectTransform::frame() const { return LayoutOf(*gameObject()).frame; }

UIRect RectTransform::GetCanvasRect() const {
    Layout l = LayoutOf(*gameObject());
    return Place(l.frame, l.local);
}

UIRect RectTransform::GetScreenRect(Vec2* scale) const { return ScreenRectOf(*this, false, scale); }

UIRect RectTransform::GetRestScreenRect(Vec2* scale) const { return ScreenRectOf(*this, true, scale); }

Vec2 RectTransform::CanvasToLocal(Vec2 p) const {
    Frame f = frame();
    Vec2 d = p - f.origin;
    // An axis scaled to 0 cannot be inverted, so it reports 0, the pivot's own coordinate.
    return {f.scale.x != 0 ? d.x / f.scale.x : 0, f.scale.y != 0 ? d.y / f.scale.y : 0};
}

Vec2 RectTransform::LocalToCanvas(Vec2 local) const {
    Frame f = frame();
    return f.origin + Vec2{f.scale.x * local.x, f.scale.y * local.y};
}

void RectTransform::MoveByCanvas(Vec2 delta) {
    Vec2 ps{1, 1};
    // Takes the parent's scale, not this rect's, because anchoredPosition is in the parent's
    // units: under a scale of 2, a canvas move of 10 adds 5.
    if (const GameObject* p = LayoutParent(*gameObject())) ps = LayoutOf(*p).frame.scale;
    anchoredPosition += Vec2{ps.x != 0 ? delta.x / ps.x : 0, ps.y != 0 ? delta.y / ps.y : 0};
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {};
    anchoredPosition = {};
}

}  // namespace snip
