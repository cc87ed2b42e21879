// `Physics2D`: the global switches of 2D physics (gravity, step settings, the
// layer collision matrix) and point and line queries on the active scene's world.
// Gravity and the matrix are process-wide and survive scene loads.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace snip {

class Collider2D;

/// A collider that a line cast meets.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    /// Where the line enters the collider (world units).
    Vec2 point;
    /// The collider's outward surface normal there.
    Vec2 normal;
    /// Along the line: 0 at its start, 1 at its end.
    float fraction = 0;
    /// From the line's start (world units).
    float distance = 0;
};

/// How one fixed step is integrated: `subSteps` world steps of dt / subSteps,
/// each with the given solver iteration counts.
struct StepSettings {
    int subSteps = 4;
    int velocityIterations = 8;
    int positionIterations = 3;
    bool operator==(const StepSettings&) const = default;
};

class Physics2D {
public:
    /// Every layer (the default mask of the queries).
    static constexpr int kAllLayers = -1;
    /// Colliders on this layer take part in physics but never take the pointer: presses go
    /// to what lies under them (a blower's wind area over a bubble, say).
    static constexpr int kIgnoreRaycastLayer = 2;
    /// The layers that can take the pointer by default.
    static constexpr int kPointerLayers = ~(1 << kIgnoreRaycastLayer);

    /// World units per second squared; default (0, -9.81). Takes effect at the next step.
    static Vec2 gravity() { return gravity_; }
    static void SetGravity(Vec2 g) { gravity_ = g; }

    /// The step of a world whose heavy bodies hang from tethered chains, from taut caps,
    /// or not at all.
    static StepSettings stepSettings() { return step_; }
    static void SetStepSettings(int subSteps, int velocityIterations, int positionIterations);
    static void SetStepSettings(StepSettings s) { SetStepSettings(s.subSteps, s.velocityIterations, s.positionIterations); }
    /// The step while a heavy body hangs from chains alone: a dynamic body hinged to a
    /// dynamic one of at most a quarter of its mass (a link) that has no max-distance
    /// joint (a tether to where the chain hangs from), the heavy body having none of its
    /// own at full stretch. A chain of light links carrying such a weight needs finer
    /// steps not to come apart; tethered, capped or not hanging, the lighter step holds.
    static StepSettings hangingStepSettings() { return hanging_; }
    static void SetHangingStepSettings(StepSettings s);

    /// Whether resting bodies may fall asleep (default true).
    static bool allowSleeping() { return allowSleeping_; }
    static void SetAllowSleeping(bool on) { allowSleeping_ = on; }

    /// Layer collision matrix (layers 0..31): colliders on ignored layer pairs
    /// neither collide nor report trigger contacts.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static bool LayersCollide(int a, int b) { return (collideMask_[a & 31] >> (b & 31)) & 1u; }
    /// Counts matrix changes, so worlds know when to filter their contacts again.
    static unsigned matrixVersion() { return matrixVersion_; }
    /// The layers whose colliders take pointer presses (OnMouseDown and the rest): a collider
    /// on another layer is passed through to what lies under it. Default kPointerLayers.
    static int pointerLayers() { return pointerLayers_; }
    static void SetPointerLayers(int mask) { pointerLayers_ = mask; }
    /// Every layer collides with every layer again; gravity, step settings and the pointer layers back to their defaults.
    static void ResetDefaults();

    /// The topmost collider (triggers included) at a world point on `layerMask`,
    /// in the active scene; null when none. "Topmost": see PhysicsWorld::OverlapPointAll.
    static Collider2D* OverlapPoint(Vec2 point, int layerMask = kAllLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = kAllLayers);
    /// Colliders (triggers included) that the segment from `start` to `end` enters, on
    /// `layerMask`, nearest first; see PhysicsWorld::LinecastAll.
    static std::vector<RaycastHit2D> LinecastAll(Vec2 start, Vec2 end, int layerMask = kAllLayers);
    /// The layers whose colliders meet colliders on `layer` (a mask for the queries).
    static int LayerCollisionMask(int layer) { return static_cast<int>(collideMask_[layer & 31]); }

private:
    static inline Vec2 gravity_{0.0f, -9.81f};
    static inline StepSettings step_{};
    static inline StepSettings hanging_{4, 8, 3};  // as ResetDefaults sets it
    static inline bool allowSleeping_ = true;
    static inline int pointerLayers_ = kPointerLayers;
    static inline uint32_t collideMask_[32] = {
        ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
        ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
    static inline unsigned matrixVersion_ = 0;
};

}  // namespace snip
