// `Behaviour`: a component with an enabled switch and the engine's callbacks.
// Game behaviours derive from it and override what they need. Every callback
// runs inside the dispatcher's try block: an exception is logged with the type
// and the object's name, and only that callback is abandoned.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace snip {

class Collider2D;
struct Collision2D;

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    /// Switches the behaviour on or off; calls OnEnable / OnDisable as needed.
    void SetEnabled(bool on);
    bool enabledSelf() const override { return enabled_; }

    // Frame callbacks (see the frame order in the Application).
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

    // Contacts, dispatched after the physics step to the collider's object and its body's object.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(Collision2D& /*collision*/) {}

    // Pointer over this object's collider.
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}

    /// The application lost (true) or regained (false) the focus.
    virtual void OnApplicationPause(bool /*paused*/) {}

    /// Runs `r` until its first wait, then once per frame in the routine phase.
    /// Refused (with a log line) while the object is inactive: returns 0.
    /// The routine is dropped silently when the object is destroyed or deactivated.
    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    bool started() const { return started_; }

private:
    friend class Scene;
    bool enabled_ = true;
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace snip
