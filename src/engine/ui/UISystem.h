// `UISystem`: the interface's per-scene service. It routes the pointer: a press
// over a raycast-target graphic of an active canvas belongs to the interface
// for its whole press / drag / release sequence, and the callbacks go to the
// pressed object's handlers (bubbling up through its parents). It also lists
// the graphics in drawing order for the backend.
#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace snip {

class Application;

/// One graphic to draw: its screen rect and the clip of the masks above it.
struct UIDrawItem {
    Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;
    UIRect screenRect;
    Vec2 scale{1, 1};  // accumulated from the local scales down to the graphic (RectTransform::Frame::scale)
    bool clipped = false;
    UIRect clip;  // screen pixels; meaningful when `clipped`
};

class UISystem : public SceneSystem {
public:
    explicit UISystem(Scene& scene) : scene_(scene) {}
    static UISystem& Of(Scene& scene) { return scene.System<UISystem>(); }

    /// Movement from the press beyond which a press becomes a drag (no click), canvas units.
    float dragThreshold = 20;

    /// The pointer phase of a frame. Returns true while the interface owns the
    /// pointer: from a press over one of its graphics until the release.
    bool ProcessPointer(const Input::Pointer& p);
    /// Whether a press sequence is under way.
    bool pointerCaptured() const { return captured_; }
    /// Ends a press sequence at once without a click (e.g. when the scene changes).
    void CancelPointer();

    /// Root canvases that are active and enabled, back to front: camera canvases,
    /// then overlays; within each by sortingOrder, then hierarchy order.
    std::vector<Canvas*> Canvases() const;
    /// Every graphic to draw, back to front (parents before children, earlier siblings first).
    std::vector<UIDrawItem> DrawList() const;
    /// The topmost raycast-target graphic under a screen point, or null.
    Graphic* Raycast(Vec2 screenPoint) const;

    void OnSceneCleared() override { CancelPointer(); }

private:
    void Press(Graphic& hit, const Input::Pointer& p);
    void Move(Vec2 position);
    void Release(Vec2 position, bool released);

    Scene& scene_;
    bool captured_ = false;
    PointerEventData data_;
    Ref<GameObject> clickTarget_;
    Vec2 lastPosition_;
};

/// Puts the UI's pointer routing first in the application's pointer hooks.
void InstallUI(Application& app);

}  // namespace snip
