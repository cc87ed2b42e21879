/*
 * Tests a renderer's box against the main camera's view and manages its shared material and
 * private copy.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace snip {

bool Renderer::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    Camera* cam = Camera::main();
    if (!cam) return false;
    Bounds view = cam->ViewBounds(), b = bounds();
    Vec2 d = view.center - b.center;
    // Boxes overlap when their centres are no farther apart than the summed extents on both axes;
    // touching counts.
    return std::fabs(d.x) <= view.extents.x + b.extents.x && std::fabs(d.y) <= view.extents.y + b.extents.y;
}

void Renderer::SetSharedMaterial(MaterialRef m) {
    shared_ = std::move(m);
    // Otherwise drawnMaterial() would keep returning the copy of the old material.
    instance_.reset();
}

const MaterialRef& Renderer::material() {
    if (!instance_ && shared_) instance_ = shared_->Clone();
    return instance_;
}

void Renderer::SetMaterial(const MaterialRef& m) {
    shared_ = m;
    instance_ = m ? m->Clone() : nullptr;
}

}  // namespace snip
