// `Camera`: an orthographic view of the world. `orthographicSize` is half the
// visible height in world units; the visible width follows the screen's aspect.
// Screen coordinates are pixels from the top left, y down; `pixelRect` is the
// part of the window the camera draws into (the letterboxed game area).
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace snip {

class Registry;

struct PixelRect {
    float x = 0, y = 0, width = 1080, height = 1920;
};

class Camera : public Behaviour {
    SNIP_COMPONENT(Camera)
public:
    /// Half the visible height, world units.
    float orthographicSize = 5.0f;
    Color backgroundColor{0.1f, 0.1f, 0.15f, 1};
    /// Drawn in increasing depth order.
    float depth = 0;

    /// The camera tagged "MainCamera" (active), else the first active camera; may be null.
    static Camera* main();

    /// Where on the screen the game is drawn; set by the backend (letterbox).
    static void SetScreen(PixelRect game, float windowWidth, float windowHeight);
    /// Back to the design screen (1080 x 1920, no bars), as before any window opened: for a
    /// backend whose window goes, so that what runs next does not map points through it.
    static void ResetScreen() { SetScreen(PixelRect{}, 1080, 1920); }
    static PixelRect screenRect() { return screen_; }
    static float windowWidth() { return windowW_; }
    static float windowHeight() { return windowH_; }

    float aspect() const { return screen_.height > 0 ? screen_.width / screen_.height : 1.0f; }
    /// Half extents of the visible world rectangle.
    Vec2 halfExtents() const { return {orthographicSize * aspect(), orthographicSize}; }
    /// Screen pixel (window coordinates) to world point, and back.
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec3 world) const;
    /// The visible world rectangle.
    Bounds ViewBounds() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    static inline PixelRect screen_{0, 0, 1080, 1920};
    static inline float windowW_ = 1080, windowH_ = 1920;
};

void RegisterCameraType(Registry& r);

}  // namespace snip
