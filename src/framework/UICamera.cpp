/*
 * Tracks the interface camera in `instance`; a camera being destroyed clears it only if no other
 * has replaced it.
 */
#include "framework/UICamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace snip {

Camera* UICamera::camera() const { return GetComponent<Camera>(); }

void UICamera::Awake() { instance = this; }

void UICamera::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace snip
