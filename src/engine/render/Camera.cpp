/*
 * Maps points between window pixels and the world, and keeps the list from which the main camera
 * is chosen. Enabling a camera appends it and disabling removes it, so the choice follows the
 * order of enabling. Both conversions pass through 0..1 fractions of the one static screen
 * rectangle and flip y.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace snip {
namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> c;
    return c;
}
}  // namespace

void Camera::OnEnable() { Cameras().push_back(this); }
void Camera::OnDisable() { std::erase(Cameras(), this); }

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::SetScreen(PixelRect game, float w, float h) {
    screen_ = game;
    windowW_ = w;
    windowH_ = h;
}

// With the default screen and size 5, half is (2.8125, 5): pixel (1080, 0) gives u = 1 and v = 0,
// so the camera's centre plus (2.8125, 5).
Vec3 Camera::ScreenToWorldPoint(Vec2 s) const {
    Vec2 half = halfExtents();
    float u = (s.x - screen_.x) / screen_.width;   // 0..1 left to right
    float v = (s.y - screen_.y) / screen_.height;  // 0..1 top to bottom
    Vec3 c = transform()->position();
    return {c.x + (u * 2 - 1) * half.x, c.y + (1 - v * 2) * half.y, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 w) const {
    Vec2 half = halfExtents();
    Vec3 c = transform()->position();
    float u = ((w.x - c.x) / half.x + 1) * 0.5f;
    float v = (1 - (w.y - c.y) / half.y) * 0.5f;
    return {screen_.x + u * screen_.width, screen_.y + v * screen_.height};
}

Bounds Camera::ViewBounds() const { return {transform()->position().xy(), halfExtents()}; }

}  // namespace snip
