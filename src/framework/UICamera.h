// `UICamera`: marks the camera that draws the interface. Dialogs give their canvas
// this camera on their first frame, so a dialog made at run time draws with the
// same camera as the rest of the interface.
#pragma once
#include "engine/core/Behaviour.h"

namespace snip {

class Registry;
class Camera;

class UICamera : public Behaviour {
    SNIP_COMPONENT(UICamera)
public:
    /// The interface camera in use, set when its object is created.
    static inline Ref<UICamera> instance;

    /// The Camera on the same object (null when it has none).
    Camera* camera() const;

    void Awake() override;
    void OnDestroy() override;
};

void RegisterUICameraType(Registry& r);

}  // namespace snip
