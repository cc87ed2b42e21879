#include "framework/UICamera.h"

#include "engine/data/Registry.h"
#include "engine/render/Camera.h"

namespace snip {

Camera* UICamera::camera() const { return GetComponent<Camera>(); }

void UICamera::Awake() { instance = this; }

void UICamera::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void RegisterUICameraType(Registry& r) { r.Add<UICamera>(); }

}  // namespace snip
