// `Candy`: the body the player delivers to the creature. It hangs from ropes
// (a hinge from each rope's last link plus one candy joint, a max-distance joint
// to the rope's anchor body), keeps those joints in step with the ropes that
// still hold it, wears the skin chosen in the store, reports leaving the screen
// band as a possible loss and explodes when destroyed.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace snip {

class Bubble;
class Rigidbody2D;
class RopeCutter;
class SpriteRenderer;

class Candy : public Behaviour {
    SNIP_COMPONENT(Candy)
public:
    /// The sprite renderer on the candy's own object.
    Ref<SpriteRenderer> objS;
    /// The five candy skins, in store order (level data).
    std::vector<SpriteRef> objects;
    /// The candy's rigid body.
    Ref<Rigidbody2D> rb;
    /// Set by a portal while it pulls the candy; the candy itself never reads it.
    bool isPulling = false;
    /// True once Destroy has run.
    bool isDestroyed = false;
    /// The bubble carrying the candy, if any (set and cleared by the bubble).
    Ref<Bubble> bubble;
    /// The candy has been inside the screen band at least once (a portal clears it).
    bool seenCamera = false;

    /// The screen check runs this often, seconds of game time.
    static constexpr float kScreenCheckInterval = 0.3f;
    /// The band reaches this far beyond the camera's half-height, world units.
    static constexpr float kScreenBandMargin = 1.5f;
    /// A cut rope's candy joint is dropped this many seconds of game time after the cut.
    static constexpr float kJointCleanupDelay = 0.01f;

    /// The ropes of the controller's list that hold the candy, in list order.
    std::vector<Transform*> GetConnectedChainHolders() const;
    /// The cutter cut the rope held by `chainHolder`: let go of it.
    void OnCutRope(Transform* chainHolder);
    /// Drops the candy joints that no rope in the controller's list backs any more.
    void RemoveDisconnectedDistanceJoint();
    /// Drops every candy joint and retires the rope each belonged to (a portal pulls the candy).
    void RemoveAllDistanceJoint();
    /// Unhooks the candy from every rope (the creature eats it).
    void DisconnectFromChains();
    /// The candy is stolen and drops through everything (a spider).
    void Fall();
    /// The candy breaks: reports the loss, explodes unless the level is complete, plays the break sound.
    void Destroy();
    /// Shows the skin chosen in the store.
    void ObjectSelection();
    /// The periodic screen check.
    void IUpdate();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Routine ScreenCheck();
    bool Holds(const Transform* chainHolder) const;

    Ref<RopeCutter> cutter_;  // whose event the candy listens to
};

}  // namespace snip
