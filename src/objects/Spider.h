// `Spider`: sits at the top of a rope and, once the rope holds the candy, climbs
// down it link by link at a slow steady speed, riding each link as it swings.
// Past the last link it steals the candy: the candy lets go of every rope and
// falls out of the level with the spider on it. Cutting the spider's rope first
// (or the rope being let go in any other way: the candy eaten, a portal taking
// it) makes the spider let go: it hops up once and falls away.
//
// A spider may instead wait on a suspension circle: when the ring builds its
// rope to the candy, the spider starts down that rope a moment later.
//
// What the level data gives it: a rigid body (kinematic; made dynamic on the
// drop), `chainHolder` or `suspension`, and a first child carrying the artwork
// and an animation controller with the trigger "move".
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace snip {

class Animator;
class Candy;
class CircleSuspension;
class MainController;
class Rigidbody2D;

class Spider : public Behaviour {
    SNIP_COMPONENT(Spider)
public:
    /// The rope climbed: a chain holder whose children are its links from the anchor
    /// to the candy (level data, or the ring's new rope).
    Ref<Transform> chainHolder;
    /// The suspension circle whose new rope the spider waits for (level data, optional).
    Ref<CircleSuspension> suspension;
    /// Climbing speed, world units per second.
    float speed = 0.4f;
    /// Played when the spider sets off and when it takes the candy (level data; unset: silent).
    AudioClipRef sound;

    /// Within this distance of the link it climbs to (world units) it moves on to the next.
    static constexpr float kReachDistance = 0.05f;
    /// The upward force of the hop when the rope goes, newtons, for one physics step.
    static constexpr float kHopForce = 130.0f;
    /// Seconds after the ring's rope is announced before the spider looks at it: by
    /// then the new rope's joints are in place.
    static constexpr float kNewRopeDelay = 0.01f;
    /// A dropped spider is removed this many seconds later, far below the view.
    static constexpr float kDroppedLifetime = 3.0f;

    /// Looks for the candy at the end of the rope and starts climbing if it is there.
    void GotoCandy();
    /// The look-up part of GotoCandy: the body hinged to the rope's last link, if it is the candy.
    void GetCandy();
    /// Moves on to the next link, or steals the candy after the last one.
    void MoveOnRope();
    /// Rides the candy as it falls out of the level.
    void StealCandy();
    /// The suspension circle built its rope: climb it a moment later.
    void OnRopeCreated(Transform* newChainHolder);
    /// A rope left the level's list (cut, or let go by the candy).
    void OnRopeCut(Transform* cutChainHolder);

    bool moving() const { return moving_; }
    bool stealing() const { return stealing_; }
    bool dropped() const { return dropped_; }
    /// Index of the next link to climb to.
    int chainIndex() const { return chainIndex_; }
    Candy* candy() const;
    Transform* destination() const;
    Transform* lookTarget() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Play();

    Ref<Candy> candy_;
    bool moving_ = false;
    bool stealing_ = false;
    bool dropped_ = false;
    Ref<Animator> anim_;
    int chainIndex_ = 0;
    Ref<Transform> lookTarget_;
    Ref<Transform> destination_;
    Ref<Transform> home_;  // what the spider was placed under: it drops back into it
    Ref<Rigidbody2D> rb_;
    Ref<MainController> controller_;  // whose event the spider listens to
};

}  // namespace snip
