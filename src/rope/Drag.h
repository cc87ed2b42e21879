// `Drag`: lets the player take hold of a body under the pointer and pull it on a
// spring, or move a pin directly. It sits on a camera object. A press on a pin
// ("tack") or the candy ("candy") with a body hangs that body on the spring of
// `dragger`, which follows the pointer; on release a pin turns kinematic again and
// the candy stays free. A pin without a body found first under a press follows the
// pointer itself until release.
//
// What the level data gives it: `forTouchScreen`, `layerMask`, and optionally
// `dragger` (an object with a spring joint; one named "dragger" with a kinematic
// body is made at start otherwise).
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace snip {

class GameObject;
class Registry;
class Rigidbody2D;
class SpringJoint2D;
class Transform;

class Drag : public Behaviour {
    SNIP_COMPONENT(Drag)
public:
    /// The tag of a pin: grabbed on the spring, or moved directly when it has no body.
    static constexpr const char* kTackTag = "tack";
    /// The tag of a body that may be grabbed and stays dynamic after release.
    static constexpr const char* kCandyTag = "candy";

    /// Read the first touch rather than the secondary mouse button.
    bool forTouchScreen = false;
    /// The object that follows the pointer and carries the spring.
    Ref<GameObject> dragger;
    /// The physics layers the pointer test sees.
    int layerMask = -1;
    /// The spring joint on `dragger`.
    Ref<SpringJoint2D> springJoint;
    /// The body last grabbed by the spring.
    Ref<Rigidbody2D> connectedRB;
    /// A body hangs on the spring.
    bool dragging = false;
    /// The first object found under the pointer during this press.
    Ref<Transform> hitObject;
    /// A pin is being moved directly.
    bool movingTransform = false;

    void Start() override;
    void Update() override;

private:
    void LetGo();
};

void RegisterDragType(Registry& r);

}  // namespace snip
