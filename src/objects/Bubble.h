// `Bubble`: floats in place until the candy touches it, then closes around the
// candy and carries it against gravity at a steady speed while the ropes that
// still hold the candy pull against it. Pressing it bursts it and the candy
// drops. The rising speed grows with the weight of the ropes hanging from the
// candy and is held back for a moment after the bubble turns from falling to
// rising.
//
// What the level data gives it: a rigid body (kinematic while it waits), a
// disabled fixed joint, a trigger area (also the tap area), an animation
// controller with the trigger "fly", a child "Background" left behind on the
// catch, a child tagged "Bubble2" (what spikes react to) and a `UIEvent` on the
// bubble or below it.
#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace snip {

class Animator;
class Candy;
class FixedJoint2D;
class Registry;
class Rigidbody2D;
class RopeCutter;
class UIEvent;

class Bubble : public Behaviour {
    SNIP_COMPONENT(Bubble)
public:
    /// Tags and child names the bubble and others go by.
    static constexpr const char* kTag = "Bubble";
    static constexpr const char* kCoreTag = "Bubble2";
    static constexpr const char* kBackgroundName = "Background";

    /// Seconds of game time from the catch until the bubble closes around the candy.
    static constexpr float kFollowTime = 0.08f;
    /// Seconds the cutter stays off after a press, so the tap cuts no rope under it.
    static constexpr float kCutterPause = 0.2f;
    /// The speed is recomputed this long after a catch or a cut (seconds): by then a
    /// rope cut in this frame has left the level's rope list.
    static constexpr float kSpeedDelay = 0.01f;
    /// The turn detection samples the velocity this often (seconds).
    static constexpr float kSampleInterval = 0.05f;
    /// After a turn upwards the bubble rises at this fraction of its speed ...
    static constexpr float kTurnSlowFactor = 0.7f;
    /// ... and reaches full speed linearly this many seconds after the turn.
    static constexpr float kTurnRecoverTime = 1.4f;
    /// The exponent of the rope-weight correction of the speed.
    static constexpr float kWeightExponent = 0.2f;
    /// Seconds the left-behind background takes to fade away.
    static constexpr float kBackgroundFade = 0.4f;

    /// The candy this bubble caught, if any.
    Ref<Candy> candy;
    /// Set when the bubble bursts (the candy reads it).
    bool isDestroyed = false;
    /// The bubble carries the candy.
    bool isFlying = false;
    /// Base rising speed, world units per second (level data).
    float flySpeed = 2;
    /// Rising speed after the rope-weight correction, world units per second; 0 until computed.
    float realSpeed = 0;
    /// Fraction of the horizontal speed removed at every physics step.
    float horizontalDrag = 0.8f;

    /// Stops the rise (the creature eats the candy).
    void StopFlying();
    /// Closes the bubble around its candy: from now on they move as one.
    void OnFollowComplete();
    /// The player pressed the bubble: the cutter pauses, the candy is let go and the bubble bursts.
    void Press();
    /// The cutter cut a rope: the rope weight may have changed.
    void OnCutRope(Transform* chainHolder);
    /// Recomputes `realSpeed` a moment later from the candy's mass and the ropes still on it.
    void CalculateRealSpeed();
    /// Bursts the bubble with its sound and effect; the object goes at the end of the frame.
    void Destroy();
    /// Destroys the carried candy, if there is one and it is not destroyed yet.
    void DestroyCandy();

    /// Game time of the last turn from falling to rising (seconds), if any.
    std::optional<float> changeDirectTime() const { return changeDirectTime_; }
    bool followCandy() const { return followCandy_; }

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnMouseDown() override;
    void OnDestroy() override;

private:
    Routine Sampling();
    void Sample();
    void ComputeRealSpeed();
    void LeaveBackground();

    Ref<Rigidbody2D> rb_;
    Ref<FixedJoint2D> fj_;
    Ref<Animator> anim_;
    Ref<RopeCutter> cutter_;  // whose event the bubble listens to
    Ref<UIEvent> relay_;      // whose presses it listens to
    Vec2 lastVelocity_{};
    std::optional<float> changeDirectTime_;
    bool followCandy_ = false;
    RoutineId sampling_ = 0;
    uint64_t follow_ = 0;  // the smooth-follow tween while following
};

void RegisterBubbleType(Registry& r);

}  // namespace snip
