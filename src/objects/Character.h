// `Character`: the creature that has to be fed, the only way to win a level. It
// opens its mouth while the candy is near, and when the candy's core reaches its
// mouth it marks the level complete, pulls the candy in, eats it and two seconds
// later asks the level controller to run the win. It looks sad once when the
// candy is lost.
#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"

namespace snip {

class Candy;
class CollisionTrigger;
class Registry;

class Character : public Behaviour {
    SNIP_COMPONENT(Character)
public:
    /// The creature of the current scene, set when it is created.
    static inline Ref<Character> instance;

    /// The relay on the mouth child; reports colliders entering the mouth area (level data).
    Ref<CollisionTrigger> ct;

    /// Seconds of game time of the eating sequence, from the core touching the mouth.
    static constexpr float kSwallowTime = 0.12f;
    static constexpr float kEatingTime = 0.4f;
    static constexpr float kWinDelay = 2.0f;
    /// After the candy comes near, the open mouth is held this long later (seconds).
    static constexpr float kHoldMouthDelay = 0.3f;

    /// The sad reaction, unless the creature is already in its "Sad" state.
    void LostCandy();
    /// The eating sequence for `candy`.
    void MoveCandyToMouth(Candy& candy);

    bool eating() const { return eating_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// The proximity area on the creature's own object.
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

private:
    void OnMouthEnter(Collider2D& other);

    Ref<Animator> anim_;
    Ref<CollisionTrigger> subscribed_;
    bool eating_ = false;
    bool eaten_ = false;  // the eating sequence has started for this visit
    bool once_ = false;
};

void RegisterCharacterType(Registry& r);

}  // namespace snip
