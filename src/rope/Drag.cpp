/*
 * Moves a body or a pin with the pointer while a press lasts. Each frame Update either lets go,
 * when nothing is pressed, or moves the dragger to the pointer and then continues or starts a
 * grab. A press ends up in one of two modes, `dragging` on the spring or `movingTransform`
 * directly, and LetGo clears both.
 */
#include "rope/Drag.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"

namespace snip {

void Drag::Start() {
    if (!dragger) {
        GameObject* made = gameObject()->scene()->CreateObject("dragger");
        // Its own body only carries the spring: it follows the pointer, nothing pushes it.
        made->AddComponent<Rigidbody2D>()->SetBodyType(BodyType::Kinematic);
        SpringJoint2D* spring = made->AddComponent<SpringJoint2D>();
        spring->SetEnabled(false);
        dragger = made;
    }
    springJoint = dragger->GetComponent<SpringJoint2D>();
}

// Runs on every frame without a press, so it must be harmless when repeated. `connectedRB` is kept
// after release, and a body not tagged as candy is set kinematic again each time.
void Drag::LetGo() {
    if (SpringJoint2D* spring = springJoint.get()) {
        spring->connectedBody.Reset();
        // Unconnected, the spring would tie the dragger to the world: keep it out instead.
        spring->SetEnabled(false);
    }
    if (Rigidbody2D* body = connectedRB.get(); body && !body->CompareTag(kCandyTag)) body->SetIsKinematic(true);
    dragging = false;
    movingTransform = false;
    hitObject.Reset();
}

void Drag::Update() {
    const bool down = forTouchScreen ? Input::touchCount() > 0 : Input::GetMouseButton(1);
    if (!down) {
        LetGo();
        return;
    }
    Camera* cam = GetComponent<Camera>();
    if (!cam) throw NullReferenceError("Drag: no camera on the drag object");
    GameObject* pointer = dragger.get();
    if (!pointer) throw NullReferenceError("Drag: the dragger is gone");
    Vec2 screen = forTouchScreen ? Input::GetTouch(0).position : Input::mousePosition();
    Vec2 world = cam->ScreenToWorldPoint(screen).xy();
    // The dragger moves before the anchors are computed, since the spring's anchor is expressed in
    // the dragger's own space.
    pointer->transform()->SetPosition(Vec3{world.x, world.y, -1});

    Collider2D* hit = Physics2D::OverlapPoint(world, layerMask);
    if (!hitObject && hit) hitObject = hit->transform();
    if (dragging) return;
    Rigidbody2D* body = hit ? hit->GetComponent<Rigidbody2D>() : nullptr;
    if (!movingTransform && body && (hit->CompareTag(kTackTag) || hit->CompareTag(kCandyTag))) {
        SpringJoint2D* spring = springJoint.get();
        if (!spring) throw NullReferenceError("Drag: the dragger has no spring joint");
        spring->anchor = pointer->transform()->InverseTransformPoint(world);
        // The body hangs from the point that was touched, not from its centre: an unrotated,
        // unscaled body at (2, 1) touched at (2.5, 1) gets the anchor (0.5, 0).
        spring->connectedAnchor = hit->transform()->InverseTransformPoint(world);
        spring->connectedBody = body;
        spring->SetEnabled(true);
        connectedRB = body;
        // A kinematic body ignores forces, so the spring could not pull it without this.
        body->SetIsKinematic(false);
        dragging = true;
        return;
    }
    // Uses the object remembered from this press rather than the current hit, so a pin keeps
    // following even when the pointer outruns its collider.
    if (Transform* pin = hitObject.get(); pin && pin->CompareTag(kTackTag)) {
        pin->SetPosition(Vec3{world.x, world.y, -1});
        movingTransform = true;
    }
}

void RegisterDragType(Registry& r) {
    r.Add<Drag>()
        .Field("forTouchScreen", &Drag::forTouchScreen)
        .Field("dragger", &Drag::dragger)
        .Field("layerMask", &Drag::layerMask);
}

}  // namespace snip
