// `RopeCutter`: turns the player's swipe into rope cuts. It follows the finger (or
// the held mouse button) with a small trigger and a trail; when the trigger first
// overlaps a chain link it tells `onCutRope`'s listeners, switches the link's joint
// off and has the rope's line split. One per level scene, as `RopeCutter::instance`.
//
// A quick flick moves the pointer further between two frames than a link is wide, so
// the trigger alone would jump over ropes. Each physics step therefore also casts the
// pointer's path since the last step against the links and against the chain's line
// between hinged links (small links leave gaps on a steep rope): every rope it crossed
// is cut, in the order crossed, one link per physics step.
#pragma once
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

namespace snip {

class Collider2D;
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

    /// A link the swipe met that waits for its physics step to be cut.
    struct Crossing {
        Ref<Collider2D> link;
        Ref<Transform> rope;
    };
    /// Links met and not cut yet, in the order met; at most one per rope.
    std::deque<Crossing> crossed;
    /// The pointer's path since the last physics step (world units): the first point is
    /// where the last step's cast ended, the others one per frame, the release included.
    std::vector<Vec2> path;
    /// Ropes cut during the current swipe, by chain holder instance id: the path cast
    /// never cuts one of them again.
    std::unordered_set<uint64_t> cutInSwipe;

    /// Raised once per cut with the cut rope's chain holder, before the link is taken apart.
    Event<Transform*> onCutRope;

    /// Switches the cutter's trigger off, and back on `time` seconds of game time later.
    void Disable(float time);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnDestroy() override;

private:
    /// The chain holder of `c` when `c` is a link that can be cut: solid, hinged, tagged
    /// "Rope2D" and a child; else null.
    static Transform* RopeOf(Collider2D& c);
    /// Queues a met link behind the ones met before; a link the trigger reports takes the
    /// place of a queued link of its rope.
    void Meet(Collider2D& link, Transform& rope, bool byTrigger);
    /// Adds to `met` each of `links` whose chain line (from the link it is hinged to, to
    /// itself) the stretch `from`-`to` crosses, with how far along the stretch (0 to 1).
    static void ChainCrossings(const std::vector<GameObject*>& links, Vec2 from, Vec2 to,
                               std::vector<std::pair<float, Collider2D*>>& met);
    /// Cuts the first queued link that can still be cut, unless this step has had its cut.
    void CutNextCrossed();
    /// The cut itself, with the level and rope caps; the step's time moves on when it cuts
    /// or the rope cap refuses.
    void CutLink(Collider2D& link, Transform& rope);
};

void RegisterRopeCutterType(Registry& r);

}  // namespace snip
