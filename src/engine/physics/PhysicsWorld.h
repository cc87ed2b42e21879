// `PhysicsWorld`: the 2D physics of one scene. Bodies, colliders and joints
// register here when they become active; each fixed step brings their changes
// into the simulation, steps it, writes poses back to the transforms and then
// dispatches the contacts collected during the step. Also routes the pointer
// to colliders (OnMouseDown / Drag / Up).
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"

namespace snip {

class AreaEffector2D;
class Collider2D;
class Joint2D;
class Rigidbody2D;
struct RaycastHit2D;

class PhysicsWorld final : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    static PhysicsWorld& Of(Scene& scene) { return scene.System<PhysicsWorld>(); }

    /// One fixed step of `dt` seconds: sync, step, write poses back, then OnTrigger* /
    /// OnCollision* callbacks. The step follows Physics2D::hangingStepSettings while a
    /// heavy body hangs from chains alone, else Physics2D::stepSettings.
    void FixedStep(float dt);
    /// The settings the last FixedStep used (tests and benches).
    StepSettings lastStepSettings() const;
    /// Brings pending changes (new or changed bodies, colliders, joints) into the world without stepping.
    void Sync();

    /// Pointer events over colliders (triggers included) on Physics2D::pointerLayers(), `world`
    /// being the pointer's world point.
    /// Returns true when a collider took the pointer (pressed now or held since a press on one).
    bool ProcessPointer(const Input::Pointer& p, Vec2 world);

    /// Colliders containing a world point on `layerMask`, topmost first: the smallest
    /// transform z first (nearest to the camera), then the most recently created.
    std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = -1);
    Collider2D* OverlapPoint(Vec2 point, int layerMask = -1);
    /// Colliders on `layerMask` that the segment from `start` to `end` enters, each once at
    /// its nearest entry, ordered by distance (ties: the earlier made first). A collider
    /// the segment starts inside is not met; a zero-length segment meets nothing.
    std::vector<RaycastHit2D> LinecastAll(Vec2 start, Vec2 end, int layerMask = -1);

    /// Bodies and joints currently in the simulation (tests and tools).
    int bodyCount() const;
    int jointCount() const;
    /// Trigger and collision pairs currently touching.
    int contactCount() const;

    void OnSceneCleared() override;

    // Registration, called by the components themselves.
    void Add(Rigidbody2D& b);
    void Remove(Rigidbody2D& b);
    void Add(Collider2D& c);
    void Remove(Collider2D& c);
    void Add(Joint2D& j);
    void Remove(Joint2D& j);
    void Add(AreaEffector2D& e);
    void Remove(AreaEffector2D& e);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

class Application;
class Registry;

/// Puts physics into the frame loop: a fixed-step hook and a pointer hook (through Camera::main()).
void InstallPhysics(Application& app);
/// Registers every physics component and its fields.
void RegisterPhysicsTypes(Registry& r);

}  // namespace snip
