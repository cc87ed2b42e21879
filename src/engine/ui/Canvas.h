// `Canvas`: the root of an interface tree, drawn over the game area in screen
// space. It maps its design resolution onto the letterboxed game area (the scale
// factor) and orders itself against other canvases. The UI router and the
// drawing backend walk canvases in that order.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/CodecFwd.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace snip {

enum class CanvasRenderMode {
    ScreenSpaceOverlay,  // drawn over everything
    ScreenSpaceCamera,   // drawn by `renderCamera`, `planeDistance` in front of it (overlay if it has none)
};
template <>
struct EnumNames<CanvasRenderMode> {
    static constexpr const char* names[] = {"ScreenSpaceOverlay", "ScreenSpaceCamera"};
};

class Canvas : public Behaviour {
    SNIP_COMPONENT(Canvas)
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    Ref<Camera> renderCamera;
    /// Distance of the canvas plane in front of `renderCamera`, world units.
    float planeDistance = 100;
    /// Design resolution, canvas units (portrait 1080 x 1920 by default).
    Vec2 referenceResolution{1080, 1920};
    /// How the scale follows the screen: 0 matches the width, 1 the height, between blends them.
    float matchWidthOrHeight = 0.5f;
    /// Higher orders are drawn later (on top) and get the pointer first.
    int sortingOrder = 0;

    /// True when no ancestor carries a canvas; a nested canvas is drawn as part of its root.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    /// Drawn over everything (overlay mode, or camera mode without a camera).
    bool isOverlay() const { return renderMode == CanvasRenderMode::ScreenSpaceOverlay || !renderCamera; }

    /// Screen pixels per canvas unit, from the game area and the design resolution.
    float scaleFactor() const;
    /// The game area in screen pixels (Camera::screenRect()).
    static UIRect screenArea();
    /// The canvas's extent in canvas units: the game area divided by the scale factor.
    Vec2 size() const;

    /// Canvas units (y up, origin bottom left) to screen pixels (y down, origin top left), and back.
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;
    Vec2 ScreenToCanvas(Vec2 screenPoint) const;
    UIRect CanvasToScreen(const UIRect& canvasRect) const;
};

}  // namespace snip
