// The level checker's rules on a level's hazards, floats and dust trails, read
// from the built level (templates and overrides resolved, no physics): stars keep
// 0.4 units from every spike over the spike's whole motion and the star's bob (a
// moving star over its own track too, and it does not bob), and 0.3 more from
// every lightning band (a lightning kills on the candy's rim, a spike on its core),
// every moving spike and moving anchor shows its track in dust, floats bounce on faces at least
// one unit long, tap targets (bubbles, blowers, anything with a press relay) are
// 0.75 units across or more, and no rope runs within 0.5 units of a blower's tap
// area (a blower tap leaves the cutter on); portals have a partner and let the
// candy out 0.3 or more from their centre, in view; gravity switches start with
// gravity down, and a script presses a locked switch at most once.
#pragma once
#include <string>
#include <vector>

#include "engine/app/InputScript.h"
#include "engine/core/Math.h"
#include "levelcheck/LevelLint.h"

namespace snip {
class Scene;
}

namespace snip::check {

/// A collider's outline in world units.
struct Outline {
    bool circle = true;
    Vec2 centre;
    float radius = 0;
    std::vector<Vec2> points;  // a polygon's corners in order
};

struct SpikeInfo {
    std::string name;             // "Patrol/Spike": the object and its parent
    std::vector<Outline> shapes;  // where the spike's colliders are at the start
    enum class Motion { None, Line, Path, Spin, Circle };
    Motion motion = Motion::None;
    /// Line and Path: where the moving object starts, then the points it visits in
    /// order (Line: A, B; Path: its points, the first again when it loops).
    Vec2 start;
    std::vector<Vec2> track;
    /// Spin: the turning object's position and the farthest reach of the colliders from it.
    /// Circle: the centre of the orbit (pivot) and its radius (reach), with `start` where
    /// the moving object stands.
    Vec2 pivot;
    float reach = 0;
};

/// Anything else that moves on a line or a circle (a rope's moving anchor): its track
/// must show in dust as well.
struct MoverInfo {
    std::string name;
    bool circle = false;
    std::vector<Vec2> track;  // a line's ends
    Vec2 centre;              // a circle's
    float radius = 0;
};

/// A lightning band, on or off at the start: its colliders where they stand.
struct LightningInfo {
    std::string name;
    std::vector<Outline> shapes;
    /// One on and one off phase of its region, seconds (0: not switched).
    float period = 0;
};

/// A star that moves with the level: one on a `MoveOnLine` or `MoveOnPath` (the file's
/// stars stand where they are placed and are read from the file).
struct MovingStarInfo {
    std::string name;
    Vec2 start;               // where it is at the start
    std::vector<Vec2> track;  // the points it visits in order, as for a spike
    bool bobs = false;        // its `moveUpDown` is on
};

struct DustInfo {
    bool circle = false;
    std::vector<Vec2> corners;  // a path's corner points
    Vec2 centre;                // a circle's
    float radius = 0;
};

struct FloatInfo {
    std::string name;
    float face = 0;  // the longest side of its collider, world units
};

/// Something the player taps: a bubble, a blower or another object with a press relay.
struct TapInfo {
    std::string name;
    bool blower = false;
    std::vector<Outline> shapes;  // the colliders that take its presses, at the start
    float across = 0;             // the widest of them, world units
};

/// A portal: where it stands, where its face points and where the candy comes out.
struct PortalInfo {
    std::string name;
    Vec2 centre;
    Vec2 up;          // the face's direction, a unit vector
    bool hasSpawn = false;
    Vec2 spawn;       // the child "Spawnpoint"
    bool hasOther = false;
};

/// A gravity switch.
struct SwitchInfo {
    std::string name;
    bool startsNormal = true;     // `isNormal` in the level data
    bool locked = false;          // its CButton holds a button control: no press while flipped
    std::vector<Outline> shapes;  // the colliders that take its presses
};

/// A rope as built: its links' centres from the anchor to the candy.
struct RopeInfo {
    std::string name;
    std::vector<Vec2> links;
    /// The instance id of its anchor body's object (0: none found).
    int anchor = 0;
};

/// A slide handle and the stretch of its rail that it can travel.
struct SlideInfo {
    std::string name;
    Vec2 a, b;       // the ends of the handle's path, world units
    int handle = 0;  // the instance id of the handle's object (the anchor of its own rope)
};

struct LevelObjectsInfo {
    std::vector<SpikeInfo> spikes;
    std::vector<LightningInfo> lightnings;
    std::vector<MoverInfo> movers;
    std::vector<MovingStarInfo> movingStars;
    std::vector<DustInfo> dust;
    std::vector<FloatInfo> floats;
    std::vector<TapInfo> taps;
    std::vector<RopeInfo> ropes;
    std::vector<PortalInfo> portals;
    std::vector<SwitchInfo> switches;
    std::vector<SlideInfo> slides;
};

/// Stars keep this far from a spike (world units), over their bob of kStarBob up and down.
inline constexpr float kStarSpikeClearance = 0.4f;
inline constexpr float kStarBob = 0.07f;
/// What a lightning band asks on top of a spike's clearance: it kills on the candy's
/// rim (radius 0.3), a spike only on the core.
inline constexpr float kLightningExtraRoom = 0.3f;
/// Dust counts as on a track within this distance of it.
inline constexpr float kDustOnTrack = 0.15f;
/// A spinner's dust ring may differ from the tips' circle by this much.
inline constexpr float kDustRingSlack = 0.3f;
/// The shortest bouncing face of a float.
inline constexpr float kMinFloatFace = 1.0f;
/// The smallest tap target, world units across (48 dp on a phone).
inline constexpr float kMinTapTarget = 0.75f;
/// How far every rope keeps from a blower's tap area, world units.
inline constexpr float kRopeBlowerClearance = 0.5f;
/// A portal's spawn point sits at least this far out from its centre, world units ...
inline constexpr float kMinSpawnDistance = 0.3f;
/// ... and the candy (radius 0.3) comes out wholly inside the view (5.6 x 10 round the origin).
inline constexpr float kViewHalfWidth = 2.8f;
inline constexpr float kViewHalfHeight = 5.0f;
inline constexpr float kCandyRadius = 0.3f;
/// No rope other than the handle's own comes this close to a slide handle's path: on a
/// touch screen the cutter follows the finger while it drags the handle.
inline constexpr float kRopeSlideClearance = 0.6f;

/// Reads the spikes, dust builders, floats, tap targets and ropes of whatever level is built in `scene`.
LevelObjectsInfo ReadObjects(Scene& scene);

/// One finding per fault.
std::vector<std::string> LintObjects(const LevelLayout& level, const LevelObjectsInfo& objects);

/// A script's presses of locked gravity switches (their CButton holds the button control):
/// one that presses such a switch twice relies on a press the switch does not take.
/// `what` names the script in the findings ("3-star script").
std::vector<std::string> LintSwitchPresses(const LevelObjectsInfo& objects, const InputScript& script,
                                           const std::string& what);

/// Distance from a point to an outline (0 inside it).
float Distance(Vec2 p, const Outline& shape);

}  // namespace snip::check
