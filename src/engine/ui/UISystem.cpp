/*
 * Flattens the scene's canvases into one back to front list of graphics, which serves both the
 * drawing backend and the search for what the pointer hits. ProcessPointer runs one sequence at a
 * time: Press picks the handlers, Move may turn the press into a drag, and Release sends the
 * closing callbacks and resets the state. Between frames the sequence lives in data_, clickTarget_
 * and lastPosition_, which count only while captured_ is set. Targets are held by Ref and resolved
 * again before use, since callbacks may destroy objects.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace snip {
namespace {

bool Live(const Component& c) { return c.isActiveAndEnabled(); }

template <class H>
bool Handles(const GameObject& g) {
    for (auto& c : g.components())
        if (c->alive() && dynamic_cast<H*>(c.get()) && Live(*c)) return true;
    return false;
}

/// The object itself or its nearest ancestor with a live component handling H.
template <class H>
GameObject* FindHandler(GameObject* start) {
    for (Transform* t = start ? start->transform() : nullptr; t; t = t->parent())
        if (Handles<H>(*t->gameObject())) return t->gameObject();
    return nullptr;
}

/// Calls `call` on every live H of `target`, each in its own try block.
template <class H, class F>
void Deliver(GameObject* target, const char* name, F&& call) {
    if (!target) return;
    // The handlers are gathered before the first call, because a callback may change the component
    // list. Each is then checked again right before its own call, as an earlier one may have
    // destroyed or disabled it.
    std::vector<Ref<Component>> list;
    for (auto& c : target->components())
        if (c->alive() && dynamic_cast<H*>(c.get())) list.emplace_back(c.get());
    for (auto& r : list) {
        Component* c = r.get();
        if (!c || !Live(*c)) continue;
        Dispatch(c, name, [&] { call(*dynamic_cast<H*>(c)); });
    }
}

// Adds an object's own graphics before its children's, which gives the back to front order. The
// clip is passed by value, so a mask affects its own subtree and not its siblings. `canvas` stays
// the root canvas, even below a nested one.
void Collect(GameObject* g, const Canvas* canvas, bool clipped, UIRect clip, std::vector<UIDrawItem>& out) {
    if (!g->activeInHierarchy()) return;
    if (auto* c = g->GetComponent<Canvas>(); c && !c->enabled()) return;  // a switched-off canvas hides its tree
    for (auto* graphic : g->GetComponents<Graphic>()) {
        if (!graphic->isActiveAndEnabled()) continue;
        RectTransform* rt = graphic->rectTransform();
        if (!rt) continue;
        Vec2 scale;
        UIRect r = rt->GetScreenRect(&scale);
        out.push_back({graphic, canvas, r, scale, clipped, clip});
    }
    // Handled after the object's own graphics, so a mask clips its descendants but not the graphic
    // beside it.
    if (auto* mask = g->GetComponent<RectMask2D>(); mask && mask->isActiveAndEnabled())
        if (auto* rt = g->GetComponent<RectTransform>()) {
            UIRect r = rt->GetScreenRect();
            // Nested masks narrow each other: spans of 0..100 and 50..200 leave 50..100.
            clip = clipped ? UIRect::Intersect(clip, r) : r;
            clipped = true;
        }
    for (Transform* child : g->transform()->children()) Collect(child->gameObject(), canvas, clipped, clip, out);
}

}  // namespace

std::vector<Canvas*> UISystem::Canvases() const {
    std::vector<Canvas*> out;
    for (GameObject* root : scene_.roots())
        root->Walk(false, [&](const GameObject* g) {
            if (auto* c = g->GetComponent<Canvas>()) {
                if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
                return true;
            }
            return true;
        });
    // The sort must be stable, since canvases with equal keys keep the hierarchy order they were
    // collected in.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->isOverlay() != b->isOverlay()) return !a->isOverlay();
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

std::vector<UIDrawItem> UISystem::DrawList() const {
    std::vector<UIDrawItem> out;
    for (Canvas* c : Canvases()) Collect(c->gameObject(), c, false, {}, out);
    return out;
}

Graphic* UISystem::Raycast(Vec2 p) const {
    std::vector<UIDrawItem> items = DrawList();
    // Walks the draw list backwards, so the graphic drawn last, on top, is tested first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycastTarget) continue;
        if (it->clipped && !it->clip.Contains(p)) continue;
        if (it->graphic->HitTest(p)) return it->graphic;
    }
    return nullptr;
}

bool UISystem::ProcessPointer(const Input::Pointer& p) {
    if (captured_ && p.down) Release(lastPosition_, false);  // a release we never saw
    if (!captured_) {
        // A press that misses the interface is not captured, so later frames of that hold also
        // return false, even when the pointer moves over a graphic.
        if (!p.down) return false;
        Graphic* hit = Raycast(p.position);
        if (!hit) return false;
        Press(*hit, p);
        if (p.up) Release(p.position, true);  // pressed and released within one frame
        return true;
    }
    // Movement is handled before the release, so a jump past the threshold in the final frame
    // still counts as a drag and not as a click.
    if (p.position != lastPosition_) Move(p.position);
    if (p.up) Release(p.position, true);
    else if (!p.held) Release(p.position, false);  // the pointer went away
    return true;
}

void UISystem::Press(Graphic& hit, const Input::Pointer& p) {
    captured_ = true;
    lastPosition_ = p.position;
    data_ = {};
    data_.position = data_.pressPosition = p.position;
    GameObject* g = hit.gameObject();
    data_.hit = g;
    GameObject* click = FindHandler<PointerClickHandler>(g);
    GameObject* down = FindHandler<PointerDownHandler>(g);
    clickTarget_ = click;
    // When nothing handles the press itself, the click handler's object stands as the pressed one.
    data_.pressed = down ? down : click;
    data_.dragged = FindHandler<DragHandler>(g);
    Deliver<PointerDownHandler>(data_.pressed.get(), "OnPointerDown",
                                [&](PointerDownHandler& h) { h.OnPointerDown(data_); });
    Deliver<InitializePotentialDragHandler>(data_.dragged.get(), "OnInitializePotentialDrag",
                                            [&](InitializePotentialDragHandler& h) {
                                                h.OnInitializePotentialDrag(data_);
                                            });
}

void UISystem::Move(Vec2 position) {
    data_.delta = position - lastPosition_;
    data_.position = position;
    lastPosition_ = position;
    GameObject* drag = data_.dragged.get();
    if (!data_.dragging && drag) {
        float scale = 1;
        if (GameObject* h = data_.hit.get())
            if (auto* rt = h->GetComponent<RectTransform>())
                if (Canvas* c = rt->canvas()) scale = c->scaleFactor();
        // The distance is taken from the press point, so slow movement adds up over frames. The
        // threshold is scaled to pixels: 20 units at a scale factor of 1.5 need 30 pixels.
        if (Vec2::Distance(position, data_.pressPosition) >= dragThreshold * scale) {
            data_.dragging = true;
            // A drag handled further up takes the press away from the pressed element.
            if (data_.pressed.get() && data_.pressed.get() != drag) {
                GameObject* pressed = data_.pressed.get();
                // Cleared before the callback so that Release does not send a second OnPointerUp
                // to this object.
                data_.pressed = nullptr;
                Deliver<PointerUpHandler>(pressed, "OnPointerUp", [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
            }
            // Once a drag has begun there is no click, even if the pointer comes back to where it
            // started.
            clickTarget_ = nullptr;
            Deliver<BeginDragHandler>(drag, "OnBeginDrag", [&](BeginDragHandler& h) { h.OnBeginDrag(data_); });
        }
    }
    // The movement that starts a drag also delivers its first OnDrag. The target is read from
    // data_ again because OnBeginDrag may have destroyed it.
    if (data_.dragging)
        Deliver<DragHandler>(data_.dragged.get(), "OnDrag", [&](DragHandler& h) { h.OnDrag(data_); });
}

// Sends pointer up first, then either a click or the end of the drag. With `released` false the
// sequence is being cancelled, and the click is left out.
void UISystem::Release(Vec2 position, bool released) {
    data_.position = position;
    data_.delta = {};
    GameObject* pressed = data_.pressed.get();
    Deliver<PointerUpHandler>(pressed, "OnPointerUp", [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
    if (released && !data_.dragging && clickTarget_) {
        // A click needs the release over the element that was pressed.
        Graphic* under = Raycast(position);
        // Compares click handlers rather than graphics, so pressing a button's image and releasing
        // over another graphic inside that button still clicks.
        if (under && FindHandler<PointerClickHandler>(under->gameObject()) == clickTarget_.get())
            Deliver<PointerClickHandler>(clickTarget_.get(), "OnPointerClick",
                                         [&](PointerClickHandler& h) { h.OnPointerClick(data_); });
    }
    if (data_.dragging)
        Deliver<EndDragHandler>(data_.dragged.get(), "OnEndDrag", [&](EndDragHandler& h) { h.OnEndDrag(data_); });
    captured_ = false;
    // Handlers receive data_ by reference, so it is reset only after the last callback.
    data_ = {};
    clickTarget_ = nullptr;
}

// Handlers still get their pointer up and end of drag, at the last known position, so none stays
// stuck in a pressed or dragging state.
void UISystem::CancelPointer() {
    if (captured_) Release(lastPosition_, false);
}

void InstallUI(Application& app) {
    // The hook keeps this pointer, so the scene object must outlive it; the UISystem is looked up
    // on each call.
    Scene* scene = &app.scene();
    app.pointerHooks.insert(app.pointerHooks.begin(),
                            [scene](const Input::Pointer& p) { return UISystem::Of(*scene).ProcessPointer(p); });
}

}  // namespace snip
