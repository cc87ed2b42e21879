#include "rope/Slide.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "framework/Sound.h"
#include "rope/GameState.h"

namespace snip {

void Slide::Awake() {
    if (!rb) rb = GetComponent<Rigidbody2D>();
}

void Slide::Start() { lastX = transform()->localPosition().x; }

Rigidbody2D* Slide::Body() {
    if (!rb) rb = GetComponent<Rigidbody2D>();
    Rigidbody2D* body = rb.get();
    if (!body) throw NullReferenceError("Slide: no body to move (rb)");
    return body;
}

void Slide::OnMouseDown() {
    held_ = true;
    GameState::usingSlider = true;
    Body()->SetIsKinematic(false);
    if (slideSound && Sound::instance) Sound::instance->Play(slideSound);
}

void Slide::OnMouseUp() { Release(); }

void Slide::OnDisable() {
    // A handle taken away while held must not leave swipes blocked.
    if (held_) Release();
}

void Slide::Release() {
    held_ = false;
    GameState::usingSlider = false;
    Rigidbody2D* body = Body();
    body->SetIsKinematic(true);
    // A kinematic body keeps its velocity: the handle would glide on off the rail.
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
}

void Slide::OnMouseDrag() {
    const float dt = Time::deltaTime;
    if (!(dt > 0)) return;  // game time stands still: so does the handle
    Camera* cam = Camera::main();
    if (!cam) throw NullReferenceError("Slide: there is no main camera to follow the pointer with");
    Transform* rail = transform()->parent();
    Vec2 world = cam->ScreenToWorldPoint(Input::mousePosition()).xy();
    Vec2 p = rail ? rail->InverseTransformPoint(world) : world;
    float target = std::clamp(p.x, -sliderLength, sliderLength);
    float v = std::clamp((target - lastX) / dt, -maxSpeed, maxSpeed);
    float x = lastX + v * dt;
    Vec2 to = rail ? rail->TransformPoint(Vec2{x, 0}) : Vec2{x, 0};
    Body()->MovePosition(to);
    movePending_ = true;
    pendingX_ = x;
}

void Slide::LateUpdate() {
    // The move-to lands at the next physics step, after this frame: count from where
    // it takes the handle, or the handle would only get every other frame's move.
    lastX = movePending_ ? pendingX_ : transform()->localPosition().x;
    movePending_ = false;
}

void RegisterSlideType(Registry& r) {
    r.Add<Slide>()
        .Field("sliderLength", &Slide::sliderLength)
        .Field("maxSpeed", &Slide::maxSpeed)
        .Field("rb", &Slide::rb)
        .Field("slideSound", &Slide::slideSound);
}

}  // namespace snip
