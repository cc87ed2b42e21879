// `CircleSuspension`: a ring in the level that waits for the candy. The first time
// the candy enters the ring's "Circle" child, it builds a rope from itself to the
// candy, plays its "disappear" animation and announces the rope through
// `onRopeCreated`, so the level controller (and a spider tied to the ring) take it up.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/render/Material.h"
#include "rope/Rope2D.h"

namespace snip {

class CollisionTrigger;

class CircleSuspension : public Behaviour {
    SNIP_COMPONENT(CircleSuspension)
public:
    /// The chain template (level data).
    PrefabRef chainObject;
    /// The material of the rope's line (level data).
    MaterialRef ropeMaterial;
    /// The desired rope length, world units, passed to the builder (level data).
    float ropeLength = 0;
    /// The ring's own builder; it never gets a pool.
    Rope2D rope2D;
    /// The child named "Circle", whose trigger catches the candy.
    Ref<Transform> circle;
    /// Raised with the chain holder of the rope the ring built.
    Event<Transform*> onRopeCreated;

    /// Width of the line of a rope built by a ring, world units.
    static constexpr float kRopeWidth = 0.06f;

    /// Builds the rope from this ring to `candy`.
    void Create(GameObject* candy);
    /// Fires the "disappear" trigger of the ring's animator.
    void Disappear();

    void Start() override;
    void OnDestroy() override;

private:
    void OnCircleEnter(Collider2D& other);
    Ref<CollisionTrigger> relay_;
};

}  // namespace snip
