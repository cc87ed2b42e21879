// `RopeCutter`: turns the player's swipe into rope cuts. It follows the finger (or
// the held mouse button) with a small trigger and a trail; when the trigger first
// overlaps a chain link it tells `onCutRope`'s listeners, switches the link's joint
// off and has the rope's line split. One per level scene, as `RopeCutter::instance`.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

namespace snip {

class Registry;
class TrailRenderer;

class RopeCutter : public Behaviour {
    SNIP_COMPONENT(RopeCutter)
public:
    /// Seconds after the finger goes down before the trail shows.
    static constexpr float kTrailDelay = 0.05f;
    /// Seconds a cut effect lives.
    static constexpr float kCutFxLifetime = 1.0f;
    /// The physics layer the cutter moves to when it is created, if the settings name one so.
    static constexpr const char* kCutterLayerName = "Cutter";

    /// The cutter of the current scene, set when it is created.
    static inline Ref<RopeCutter> instance;

    /// Read the first touch instead of the mouse.
    bool useTouch = false;
    /// The cut effect's template; may be absent.
    PrefabRef cutFX;
    /// Cap on cuts per level.
    bool limitCutCount = false;
    int maxCutCount = 5;
    /// Cap on cuts per rope.
    bool limitCutPerObject = false;
    int maxCutPerObject = 2;
    /// Passed on to the line split: each piece keeps the texture density.
    bool newMatPerChunk = true;

    /// A swipe is in progress this frame.
    bool cutting = false;
    /// The per-rope check's result for the current contact.
    bool cut = true;
    /// Cuts counted so far (only while the level cap is on).
    int cutCount = 0;
    /// Game time of the last cut, or of the last contact the per-rope cap refused (seconds).
    float lastCutTime = -1;
    /// The trail's display time as the level set it (seconds).
    float trailRendTime = 0;
    /// Game time of the last frame without a swipe (seconds).
    float dragEndTime = 0;
    Ref<Transform> tr;
    Ref<TrailRenderer> trailRend;
    /// Extra cuts counted per rope, by the chain holder's instance id.
    std::unordered_map<uint64_t, int> ropeHash;

    /// Raised once per cut with the cut rope's chain holder, before the link is taken apart.
    Event<Transform*> onCutRope;

    /// Switches the cutter's trigger off, and back on `time` seconds of game time later.
    void Disable(float time);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnDestroy() override;
};

void RegisterRopeCutterType(Registry& r);

}  // namespace snip
