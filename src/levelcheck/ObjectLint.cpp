/*
 * Turns a built scene into plain outlines, tracks and points, then measures these against fixed
 * clearances and returns each breach as a ready-to-print sentence. ReadObjects comes first: it
 * walks the active part of the object tree, and the two lint functions then work from the
 * LevelObjectsInfo it returns without touching the scene again. Nothing is simulated: a moving
 * spike becomes a list of offsets from its starting pose or, when it spins, a full disc, and
 * tracks and ropes are sampled at short steps and measured point by point. Outlines, starts and
 * tracks must therefore come from the same moment, because the offsets are relative to the pose
 * that was read.
 */
#include "levelcheck/ObjectLint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/Physics2D.h"
#include "objects/Blower.h"
#include "objects/Bubble.h"
#include "objects/CRotate.h"
#include "objects/CircleDustBuilder.h"
#include "objects/DustBuilder.h"
#include "objects/Float.h"
#include "objects/GravityButton.h"
#include "objects/Lightning.h"
#include "objects/LightningRegion.h"
#include "objects/MoveOnCircle.h"
#include "objects/MoveOnLine.h"
#include "objects/MoveOnPath.h"
#include "objects/Portal.h"
#include "objects/Spike.h"
#include "objects/UIEvent.h"
#include "play/CButton.h"
#include "play/Star.h"
#include "rope/Slide.h"

namespace snip::check {
namespace {

float Length(Vec2 v) { return std::hypot(v.x, v.y); }

// Projects p onto the line through a and b and clamps the result to the stretch between them, so
// points beyond an end measure to that end. For a (0,0), b (2,0) and p (3,1), u is 6/4, clamped to
// 1, and the distance runs to (2,0): about 1.41. When a equals b, u stays 0, which avoids a
// division by zero and measures to a.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    float u = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    return Length(p - (a + ab * u));
}

// Points every `step` units along a polyline, both ends included.
std::vector<Vec2> Samples(const std::vector<Vec2>& line, float step) {
    std::vector<Vec2> out;
    if (line.empty()) return out;
    out.push_back(line[0]);
    for (size_t i = 1; i < line.size(); ++i) {
        Vec2 a = line[i - 1], b = line[i];
        // Rounding up keeps the gap at or below `step`: a stretch of 0.12 at step 0.05 gives 3
        // pieces of 0.04. The minimum of 1 covers two equal corners, where the corner is simply
        // repeated.
        int n = std::max(1, static_cast<int>(std::ceil(Length(b - a) / step)));
        // k starts at 1 because the stretch's first end was already added, by the stretch before
        // or as the line's first point.
        for (int k = 1; k <= n; ++k) out.push_back(a + (b - a) * (static_cast<float>(k) / n));
    }
    return out;
}

Outline WorldOutline(const Collider2D& c) {
    Collider2D::Shape s = c.LocalShape();
    const Transform* t = c.transform();
    Outline o;
    o.circle = s.circle;
    if (s.circle) {
        Vec3 scale = t->lossyScale();
        o.centre = t->TransformPoint(s.center);
        // A circle stays a circle here even under uneven scale, so the larger axis decides: radius
        // 0.5 at scale (2, -1) becomes 1. The absolute values keep a mirrored object's radius
        // positive.
        o.radius = s.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    } else {
        // Each corner is transformed on its own, so rotation, mirroring and uneven scale carry
        // over. Mirroring can reverse the winding, which Distance and Across both accept.
        for (Vec2 p : s.points) o.points.push_back(t->TransformPoint(p));
    }
    return o;
}

// Only the direct parent is added, not the whole path, so objects deeper in the tree can share a
// name in the findings. A root object gives its bare name.
std::string NameOf(const GameObject& g) {
    Transform* parent = g.transform()->parent();
    return parent ? parent->gameObject()->name() + "/" + g.name() : g.name();
}

std::string Num(float v) {
    char b[24];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

// Lets a spike or star be matched with a mover placed on an object above it. The callers then take
// the start from the mover's own transform, since that is the point that follows the track.
template <class T>
T* OnSelfOrAbove(const GameObject& g) {
    return g.GetComponentInParent<T>();
}

// How wide an outline is: a circle's diameter, a polygon's smallest extent along its
// own edges' normals (a box's shorter side).
float Across(const Outline& o) {
    if (o.circle) return 2 * o.radius;
    const size_t n = o.points.size();
    float best = 1e9f;
    // Projects the corners onto each edge's normal and keeps the smallest spread. A box of 2 by
    // 0.5 spreads 0.5 across its long edges and 2 across its short ones, so the result is 0.5.
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = o.points[i], b = o.points[(i + 1) % n];
        float len = Length(b - a);
        // Two equal neighbouring corners have no normal, and dividing by their length would spoil
        // the result.
        if (len <= 0) continue;
        Vec2 normal{-(b.y - a.y) / len, (b.x - a.x) / len};
        float lo = 1e9f, hi = -1e9f;
        for (Vec2 p : o.points) {
            float d = (p.x - a.x) * normal.x + (p.y - a.y) * normal.y;
            lo = std::min(lo, d), hi = std::max(hi, d);
        }
        best = std::min(best, hi - lo);
    }
    // Fewer than three corners enclose no area, so such an outline counts as 0 wide.
    return n >= 3 ? best : 0.0f;
}

// The colliders that take presses for a tap target: those on the target's own object
// (a bubble or blower hears presses there itself) and on its relay's object.
TapInfo TapOf(GameObject& owner, const std::string& name, bool blower) {
    TapInfo tap;
    tap.name = name;
    tap.blower = blower;
    std::vector<GameObject*> pressable{&owner};
    // The relay is added only when it sits on another object; otherwise the owner's colliders
    // would be listed twice.
    if (UIEvent* relay = owner.GetComponentInChildren<UIEvent>(); relay && relay->gameObject() != &owner)
        pressable.push_back(relay->gameObject());
    for (GameObject* g : pressable)
        for (Collider2D* c : g->GetComponents<Collider2D>()) {
            // Colliders on the ignore-raycast layer are not hit by presses, so they must not make
            // the target look larger than it is to the player.
            if (g->layer() == Physics2D::kIgnoreRaycastLayer) continue;
            Outline o = WorldOutline(*c);
            // The widest collider decides, so small extra ones do no harm. A target left with no
            // pressable collider keeps 0 and is reported as too small by LintObjects. The width
            // has to be taken before the outline is moved into the list.
            tap.across = std::max(tap.across, Across(o));
            tap.shapes.push_back(std::move(o));
        }
    return tap;
}

// Where a spike's colliders go, as offsets from where they are at the start: along
// its route (a glider) or round its orbit, sampled every 0.05 units; a standing spike
// stays put.
std::vector<Vec2> Offsets(const SpikeInfo& s) {
    std::vector<Vec2> out;
    if (s.motion == SpikeInfo::Motion::Circle) {
        // Keeps the arc between neighbouring samples at 0.05 or less: an orbit of radius 1 is 6.28
        // round and gets 126 samples. At least 8 are taken so that a tiny orbit is still covered
        // on every side.
        int n = std::max(8, static_cast<int>(std::ceil(2 * 3.14159265f * s.reach / 0.05f)));
        for (int k = 0; k < n; ++k) {
            float a = 2 * 3.14159265f * static_cast<float>(k) / static_cast<float>(n);
            // Subtracting the start turns a place on the orbit into a shift of the outlines, which
            // were read while the mover stood at `start`. The shift is a pure translation, so the
            // spike is taken to keep its orientation on the way.
            out.push_back(s.pivot + Vec2{std::cos(a), std::sin(a)} * s.reach - s.start);
        }
        return out;
    }
    // LintObjects treats a spinner as a disc and does not ask for its offsets, so the single zero
    // shift matters for standing spikes. It must not be an empty list, or the spike would be
    // measured nowhere.
    if (s.motion == SpikeInfo::Motion::None || s.motion == SpikeInfo::Motion::Spin) return {{0, 0}};
    // The start goes first so that the stretch from where the object stands to its first track
    // point is covered too.
    std::vector<Vec2> route{s.start};
    route.insert(route.end(), s.track.begin(), s.track.end());
    for (Vec2 at : Samples(route, 0.05f)) out.push_back(at - s.start);
    return out;
}

bool DustAlong(const LevelObjectsInfo& objects, Vec2 p) {
    return std::any_of(objects.dust.begin(), objects.dust.end(), [&](const DustInfo& d) {
        // Measures to the ring's line, not to its disc: with radius 1, a point 0.9 from the centre
        // is 0.1 off the line and counts, while the centre itself does not.
        if (d.circle) return std::fabs(Length(p - d.centre) - d.radius) <= kDustOnTrack;
        // Starting at 1 means a builder with no corner or a single one draws no stretch and
        // matches nothing.
        for (size_t k = 1; k < d.corners.size(); ++k)
            if (SegmentDistance(p, d.corners[k - 1], d.corners[k]) <= kDustOnTrack) return true;
        return false;
    });
}

// Centre and radius are tested separately, so a ring of the right size in the wrong place fails.
// The caller picks the radius slack: wider for a spinner's tips, narrow for an orbit. Dust laid
// along corner points is not accepted as a ring.
bool DustRing(const LevelObjectsInfo& objects, Vec2 centre, float radius, float slack) {
    return std::any_of(objects.dust.begin(), objects.dust.end(), [&](const DustInfo& d) {
        return d.circle && Length(d.centre - centre) <= kDustOnTrack && std::fabs(d.radius - radius) <= slack;
    });
}

}  // namespace

float Distance(Vec2 p, const Outline& s) {
    if (s.circle) return std::max(0.0f, Length(p - s.centre) - s.radius);
    const size_t n = s.points.size();
    // An outline without corners answers with a huge distance, so it can never become the nearest
    // one.
    if (n == 0) return 1e9f;
    // A point is inside when it lies on the same side of each edge, whichever way the corners
    // wind; the test relies on a convex polygon. In the square from (0,0) to (1,1), the point
    // (0.5,0.5) gives 0.5 for each edge and the result is 0. For (2,0.5) the right edge gives -1
    // against 0.5 before it, so the result is the edge distance, 1.
    bool inside = n >= 3;
    float side = 0;
    float best = 1e9f;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = s.points[i], b = s.points[(i + 1) % n];
        best = std::min(best, SegmentDistance(p, a, b));
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // Zero means the point lies on the edge's line, which favours neither side, so it neither
        // sets the side nor rules the point out.
        if (cross != 0) {
            if (side == 0)
                side = cross;
            else if ((cross > 0) != (side > 0))
                inside = false;
        }
    }
    return inside ? 0.0f : best;
}

LevelObjectsInfo ReadObjects(Scene& scene) {
    LevelObjectsInfo info;
    // The active objects are gathered first and then examined one by one, so a single object can
    // feed several lists.
    std::vector<GameObject*> all;
    // A std::function rather than a plain lambda, because the walk calls itself by name.
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        // Returning here drops the whole subtree, including children that are themselves set
        // active.
        if (!g->activeSelf()) return;  // other levels' placeholders wait inactive
        all.push_back(g);
        for (Transform* c : g->transform()->children()) walk(c->gameObject());
    };
    for (GameObject* root : scene.roots()) walk(root);

    for (GameObject* g : all) {
        if (g->GetComponent<Spike>()) {
            SpikeInfo s;
            s.name = NameOf(*g);
            for (Collider2D* c : g->GetComponents<Collider2D>()) s.shapes.push_back(WorldOutline(*c));
            // The first mover that matches decides, in the order spin, orbit, line, path, so a
            // spike with several of them is read as the earliest. A CRotate with speed 0 does not
            // count and lets the later tests run.
            if (auto* spin = OnSelfOrAbove<CRotate>(*g); spin && spin->speed != 0) {
                s.motion = SpikeInfo::Motion::Spin;
                s.pivot = spin->transform()->position().xy();
                for (auto& o : s.shapes) {
                    // The farthest point of a circle is its centre distance plus its radius: 1
                    // away with radius 0.2 reaches 1.2. For a polygon the farthest point is always
                    // a corner.
                    if (o.circle) s.reach = std::max(s.reach, Length(o.centre - s.pivot) + o.radius);
                    for (Vec2 p : o.points) s.reach = std::max(s.reach, Length(p - s.pivot));
                }
            } else if (auto* orbit = OnSelfOrAbove<MoveOnCircle>(*g); orbit && orbit->center) {
                s.motion = SpikeInfo::Motion::Circle;
                s.start = orbit->transform()->position().xy();
                s.pivot = orbit->center->position().xy();
                s.reach = orbit->radius;
            } else if (auto* line = OnSelfOrAbove<MoveOnLine>(*g)) {
                s.motion = SpikeInfo::Motion::Line;
                s.start = line->transform()->position().xy();
                s.track = {line->pointA->position().xy(), line->pointB->position().xy()};
            } else if (auto* path = OnSelfOrAbove<MoveOnPath>(*g)) {
                s.motion = SpikeInfo::Motion::Path;
                s.start = path->transform()->position().xy();
                if (!path->waypoints().empty())
                    for (Vec3 p : path->waypoints()) s.track.push_back(p.xy());
                else
                    for (auto& p : path->paths) s.track.push_back(p->position().xy());
                // Repeating the first point adds the closing stretch of the loop, which both the
                // clearance and the dust checks then sample. It has to follow the filling of the
                // track, and the empty test guards front().
                if (path->loopType == LoopType::Loop && !s.track.empty()) s.track.push_back(s.track.front());
            }
            info.spikes.push_back(std::move(s));
        }
        // A band that starts off has its lightning deactivated: read it through its region.
        if (auto* region = g->GetComponent<LightningRegion>(); region && g->transform()->childCount() > 0) {
            // The walk skips inactive objects, so a band that starts off never reaches the list by
            // itself; its region, which is active, leads to it as first child.
            GameObject* bolt = g->transform()->GetChild(0)->gameObject();
            if (bolt->GetComponent<Lightning>()) {
                LightningInfo l;
                l.name = NameOf(*bolt);
                // The on and off phases are each taken as `activeTime` long: 1.5 s gives a period
                // of 3 s.
                l.period = 2 * region->activeTime;
                for (Collider2D* c : bolt->GetComponents<Collider2D>()) l.shapes.push_back(WorldOutline(*c));
                info.lightnings.push_back(std::move(l));
            }
        }
        // A lightning below a region is left to the region's branch above, so a band that starts
        // on is not listed twice. One without a region keeps period 0.
        if (g->GetComponent<Lightning>() && !OnSelfOrAbove<LightningRegion>(*g)) {
            LightningInfo l;
            l.name = NameOf(*g);
            for (Collider2D* c : g->GetComponents<Collider2D>()) l.shapes.push_back(WorldOutline(*c));
            info.lightnings.push_back(std::move(l));
        }
        if (auto* star = g->GetComponent<Star>(); star && !g->CompareTag("Ruby")) {
            MovingStarInfo m;
            m.name = NameOf(*g);
            m.bobs = star->moveUpDown;
            if (auto* line = OnSelfOrAbove<MoveOnLine>(*g)) {
                m.start = line->transform()->position().xy();
                m.track = {line->pointA->position().xy(), line->pointB->position().xy()};
            } else if (auto* path = OnSelfOrAbove<MoveOnPath>(*g)) {
                m.start = path->transform()->position().xy();
                for (auto& p : path->paths) m.track.push_back(p->position().xy());
                if (path->loopType == LoopType::Loop && !m.track.empty()) m.track.push_back(m.track.front());
            }
            // A star without a mover leaves the track empty and is dropped here, because
            // LintObjects takes the standing stars from the level layout.
            if (!m.track.empty()) info.movingStars.push_back(std::move(m));
        }
        if (auto* d = g->GetComponent<DustBuilder>()) {
            DustInfo dust;
            for (auto& p : d->pathes)
                if (p) dust.corners.push_back(p->position().xy());
            info.dust.push_back(std::move(dust));
        }
        if (auto* d = g->GetComponent<CircleDustBuilder>()) {
            DustInfo dust;
            dust.circle = true;
            if (d->center) dust.centre = d->center->position().xy();
            dust.radius = d->radius;
            info.dust.push_back(std::move(dust));
        }
        // Other movers (a moving anchor's hook), not hazards or stars, which are read above.
        if (!g->GetComponentInChildren<Spike>() && !g->GetComponentInChildren<Star>()) {
            // Looks at the object itself and not above it, unlike the spike and star branches, so
            // a mover is listed once rather than again for each of its children.
            if (auto* line = g->GetComponent<MoveOnLine>(); line && line->pointA && line->pointB) {
                MoverInfo m;
                m.name = NameOf(*g);
                m.track = {line->pointA->position().xy(), line->pointB->position().xy()};
                info.movers.push_back(std::move(m));
            }
            if (auto* orbit = g->GetComponent<MoveOnCircle>(); orbit && orbit->center) {
                MoverInfo m;
                m.name = NameOf(*g);
                m.circle = true;
                m.centre = orbit->center->position().xy();
                m.radius = orbit->radius;
                info.movers.push_back(std::move(m));
            }
        }
        if (auto* slide = g->GetComponent<Slide>()) {
            SlideInfo si;
            si.name = NameOf(*g);
            Transform* rail = g->transform()->parent();
            // The handle travels along its parent's x axis, so the rail's place, turn and scale
            // shape the path: a `sliderLength` of 1.5 runs from local -1.5 to 1.5. Without a
            // parent the values are used as world units.
            auto end = [&](float x) { return rail ? rail->TransformPoint(Vec2{x, 0}) : Vec2{x, 0}; };
            si.a = end(-slide->sliderLength);
            si.b = end(slide->sliderLength);
            // LintObjects compares this id with a rope's anchor id to recognise the handle's own
            // rope.
            si.handle = g->instanceId();
            info.slides.push_back(si);
            info.taps.push_back(TapOf(*g, NameOf(*g), false));
        }
        // One object yields at most one entry from this chain. A relay on or below a bubble or
        // blower is passed over, since TapOf looks for the relay from the owner, and a relay
        // without colliders has nothing to measure.
        if (g->GetComponent<Bubble>())
            info.taps.push_back(TapOf(*g, NameOf(*g), false));
        else if (g->GetComponent<Blower>())
            info.taps.push_back(TapOf(*g, NameOf(*g), true));
        else if (g->GetComponent<UIEvent>() && !OnSelfOrAbove<Bubble>(*g) && !OnSelfOrAbove<Blower>(*g) &&
                 !g->GetComponents<Collider2D>().empty())
            info.taps.push_back(TapOf(*g, NameOf(*g), false));
        if (g->CompareTag("ChainHolder")) {
            RopeInfo rope;
            rope.name = NameOf(*g);
            // Child order is kept as the order along the rope, because the clearance checks join
            // neighbouring links with straight stretches.
            for (Transform* link : g->transform()->children()) rope.links.push_back(link->position().xy());
            // The first link's hinge that holds something other than a link holds the anchor.
            if (g->transform()->childCount() > 0)
                for (HingeJoint2D* h : g->transform()->GetChild(0)->gameObject()->GetComponents<HingeJoint2D>())
                    if (Rigidbody2D* body = h->connectedBody.get(); body && !body->CompareTag("Rope2D"))
                        rope.anchor = body->gameObject()->instanceId();
            info.ropes.push_back(std::move(rope));
        }
        if (auto* portal = g->GetComponent<Portal>()) {
            PortalInfo p;
            p.name = NameOf(*g);
            p.centre = g->transform()->position().xy();
            p.up = g->transform()->up().Normalized();
            // When the child is missing, `hasSpawn` stays false and `spawn` must not be used;
            // LintObjects skips its position checks in that case.
            if (Transform* spawn = g->transform()->Find(Portal::kSpawnPointName)) {
                p.hasSpawn = true;
                p.spawn = spawn->position().xy();
            }
            p.hasOther = static_cast<bool>(portal->other);
            info.portals.push_back(p);
        }
        if (auto* gravity = g->GetComponent<GravityButton>()) {
            SwitchInfo sw;
            sw.name = NameOf(*g);
            sw.startsNormal = gravity->isNormal;
            // A switch without a CButton stays unlocked, and LintSwitchPresses passes over it.
            if (auto* look = g->GetComponent<CButton>()) sw.locked = static_cast<bool>(look->button);
            // Colliders on child objects are included, so a press that lands on a child counts for
            // the switch as well.
            for (Collider2D* c : g->GetComponentsInChildren<Collider2D>()) sw.shapes.push_back(WorldOutline(*c));
            info.switches.push_back(std::move(sw));
        }
        if (g->GetComponent<Float>()) {
            FloatInfo f;
            f.name = NameOf(*g);
            for (Collider2D* c : g->GetComponents<Collider2D>()) {
                Outline o = WorldOutline(*c);
                // A circle's face is taken as its diameter, a polygon's as its longest edge, with
                // the modulo closing the last corner to the first. A box of 1.2 by 0.3 has a face
                // of 1.2.
                if (o.circle) f.face = std::max(f.face, 2 * o.radius);
                for (size_t i = 0; i < o.points.size(); ++i)
                    f.face = std::max(f.face, Length(o.points[(i + 1) % o.points.size()] - o.points[i]));
            }
            info.floats.push_back(f);
        }
    }
    return info;
}

std::vector<std::string> LintObjects(const LevelLayout& lv, const LevelObjectsInfo& objects) {
    std::vector<std::string> f;
    // Stars against spikes, over the spike's motion and the star's bob.
    for (size_t i = 0; i < lv.stars.size(); ++i) {
        Vec2 star = lv.stars[i];
        std::vector<Vec2> bob;
        // Five heights across the bob in steps of 0.035: a star at y 1 is tested at 0.93, 0.965,
        // 1, 1.035 and 1.07.
        for (int k = -2; k <= 2; ++k) bob.push_back({star.x, star.y + kStarBob * k / 2.0f});
        for (const SpikeInfo& s : objects.spikes) {
            float nearest = 1e9f;
            if (s.motion == SpikeInfo::Motion::Spin) {
                // The spinner counts as a full disc, whatever its angle. With the star 2 from the
                // pivot and a reach of 1.7 the gap is 0.3, which is reported.
                for (Vec2 p : bob) nearest = std::min(nearest, std::max(0.0f, Length(p - s.pivot) - s.reach));
            } else {
                // Shifting the star back by `off` gives the same distance as shifting the outline
                // forward, without building a moved copy of each outline.
                for (Vec2 off : Offsets(s))
                    for (const Outline& o : s.shapes)
                        for (Vec2 p : bob) nearest = std::min(nearest, Distance(p - off, o));
            }
            // The small tolerance lets a star placed at exactly 0.4 pass when rounding puts the
            // computed distance a hair below it.
            if (nearest < kStarSpikeClearance - 1e-4f)
                f.push_back("star " + std::to_string(i + 1) + " " + PointText(star) + " comes within " + Num(nearest) +
                            " of spike '" + s.name + "'" +
                            (s.motion == SpikeInfo::Motion::None   ? ""
                             : s.motion == SpikeInfo::Motion::Spin ? " in its sweep"
                                                                   : " on its way") +
                            " (keep 0.4, counting the star's bob of 0.07)");
        }
        for (const LightningInfo& l : objects.lightnings) {
            float nearest = 1e9f;
            for (const Outline& o : l.shapes)
                for (Vec2 p : bob) nearest = std::min(nearest, Distance(p, o));
            // The limit is 0.4 + 0.3 = 0.7. The band's period plays no part: a band that is off at
            // the start counts as if it were on.
            if (nearest < kStarSpikeClearance + kLightningExtraRoom - 1e-4f)
                f.push_back("star " + std::to_string(i + 1) + " " + PointText(star) + " comes within " + Num(nearest) +
                            " of lightning '" + l.name +
                            "' (keep 0.7: it kills on the candy's rim, counting the star's bob of 0.07)");
        }
    }
    // A moving star against every spike: anywhere on its track against anywhere on the
    // spike's (the star's own bob would add to its motion: it must be off).
    for (const MovingStarInfo& m : objects.movingStars) {
        if (m.bobs) f.push_back("moving star '" + m.name + "' also bobs (set its moveUpDown off)");
        std::vector<Vec2> route{m.start};
        route.insert(route.end(), m.track.begin(), m.track.end());
        std::vector<Vec2> places = Samples(route, 0.05f);
        for (const SpikeInfo& s : objects.spikes) {
            float nearest = 1e9f;
            Vec2 at{};
            // Keeps the star's place along with the distance so that the finding can say where the
            // tracks come closest; on a tie the first place stays.
            auto consider = [&](Vec2 p, float d) {
                if (d < nearest) nearest = d, at = p;
            };
            if (s.motion == SpikeInfo::Motion::Spin) {
                for (Vec2 p : places) consider(p, std::max(0.0f, Length(p - s.pivot) - s.reach));
            } else {
                // Each place of the star is paired with each shift of the spike and timing is
                // ignored, so two tracks that cross are reported even if star and spike would pass
                // there at different moments.
                for (Vec2 off : Offsets(s))
                    for (const Outline& o : s.shapes)
                        for (Vec2 p : places) consider(p, Distance(p - off, o));
            }
            if (nearest < kStarSpikeClearance - 1e-4f)
                f.push_back("moving star '" + m.name + "' comes within " + Num(nearest) + " of spike '" + s.name +
                            "' at " + PointText(at) + " (keep 0.4 between their tracks)");
        }
        for (const LightningInfo& l : objects.lightnings) {
            float nearest = 1e9f;
            Vec2 at{};
            for (Vec2 p : places)
                for (const Outline& o : l.shapes)
                    if (float d = Distance(p, o); d < nearest) nearest = d, at = p;
            if (nearest < kStarSpikeClearance + kLightningExtraRoom - 1e-4f)
                f.push_back("moving star '" + m.name + "' comes within " + Num(nearest) + " of lightning '" + l.name +
                            "' at " + PointText(at) + " (keep 0.7)");
        }
    }
    // Every moving spike shows its track.
    for (const SpikeInfo& s : objects.spikes) {
        if (s.motion == SpikeInfo::Motion::Spin) {
            // The ring is compared with the tips' circle: for a reach of 1.2, a dust radius from
            // 0.9 to 1.5 passes.
            if (!DustRing(objects, s.pivot, s.reach, kDustRingSlack))
                f.push_back("spinning spike '" + s.name + "' has no dust ring round " + PointText(s.pivot) +
                            " of radius about " + Num(s.reach));
        } else if (s.motion == SpikeInfo::Motion::Circle) {
            // Here the reach is the orbit of the moving object itself, so the ring has to follow
            // it to within 0.15.
            if (!DustRing(objects, s.pivot, s.reach, kDustOnTrack))
                f.push_back("orbiting spike '" + s.name + "' has no dust ring round " + PointText(s.pivot) + " of radius " +
                            Num(s.reach));
        } else if (s.motion != SpikeInfo::Motion::None) {
            // Only the track needs dust; the way from the start to the first track point is left
            // out, unlike in the clearance checks.
            for (Vec2 p : Samples(s.track, 0.1f))
                if (!DustAlong(objects, p)) {
                    f.push_back("moving spike '" + s.name + "' shows no dust on its track at " + PointText(p));
                    // The first bare point is enough; going on would add a finding for each 0.1 of
                    // the same gap.
                    break;
                }
        }
    }
    for (const MoverInfo& m : objects.movers) {
        if (m.circle) {
            if (!DustRing(objects, m.centre, m.radius, kDustOnTrack))
                f.push_back("'" + m.name + "' circles " + PointText(m.centre) + " at radius " + Num(m.radius) +
                            " with no dust ring on its track");
            continue;
        }
        for (Vec2 p : Samples(m.track, 0.1f))
            if (!DustAlong(objects, p)) {
                f.push_back("'" + m.name + "' moves with no dust on its track at " + PointText(p));
                break;
            }
    }
    for (const FloatInfo& fl : objects.floats)
        if (fl.face < kMinFloatFace - 1e-3f)
            f.push_back("float '" + fl.name + "' bounces on a face " + Num(fl.face) + " units long (1 or more)");
    // Portals: a partner, and a spawn point out along the exit line with the candy in view.
    for (const PortalInfo& p : objects.portals) {
        if (!p.hasOther) f.push_back("portal '" + p.name + "' has no other portal to send the candy to");
        if (!p.hasSpawn) {
            f.push_back("portal '" + p.name + "' has no child \"Spawnpoint\"");
            // The remaining checks need the spawn point's position.
            continue;
        }
        // This is the straight distance from the centre; the portal's direction is not compared.
        float out = Length(p.spawn - p.centre);
        if (out < kMinSpawnDistance - 1e-4f)
            f.push_back("portal '" + p.name + "' lets the candy out " + Num(out) +
                        " from its centre (0.3 or more along the exit line)");
        // The candy's centre must stay its radius away from the edges, so |x| may be up to 2.5 and
        // |y| up to 4.7. A spawn point at x 2.6 is reported.
        if (std::fabs(p.spawn.x) > kViewHalfWidth - kCandyRadius + 1e-4f ||
            std::fabs(p.spawn.y) > kViewHalfHeight - kCandyRadius + 1e-4f)
            f.push_back("portal '" + p.name + "' lets the candy out at " + PointText(p.spawn) + ", not wholly in view");
    }
    // Gravity starts down in every level.
    for (const SwitchInfo& sw : objects.switches)
        if (!sw.startsNormal)
            f.push_back("gravity switch '" + sw.name + "' starts flipped (gravity starts down in every level)");
    for (const TapInfo& tap : objects.taps) {
        if (tap.across < kMinTapTarget - 1e-3f)
            f.push_back("tap target '" + tap.name + "' is " + Num(tap.across) + " units across (0.75 or more)");
        if (!tap.blower) continue;
        // A blower tap leaves the cutter on: a tap next to a rope can cut it.
        for (const RopeInfo& rope : objects.ropes) {
            float nearest = 1e9f;
            Vec2 at{};
            // Samples the straight stretches between link centres, not just the links, so a tap
            // area lying between two of them is still found. A rope without links gives no samples
            // and no finding.
            for (Vec2 p : Samples(rope.links, 0.05f))
                for (const Outline& o : tap.shapes)
                    if (float d = Distance(p, o); d < nearest) nearest = d, at = p;
            if (nearest < kRopeBlowerClearance - 1e-4f) {
                f.push_back("rope '" + rope.name + "' runs within " + Num(nearest) + " of the tap area of blower '" +
                            tap.name + "' at " + PointText(at) + " (keep 0.5: a blower tap leaves the cutter on)");
            }
        }
    }
    for (const SlideInfo& slide : objects.slides)
        for (const RopeInfo& rope : objects.ropes) {
            if (rope.anchor == slide.handle) continue;  // its own rope hangs from the handle
            float nearest = 1e9f;
            Vec2 at{};
            // The handle's travel is a bare line here, so the 0.6 is measured from where its
            // centre goes and not from its edge.
            for (Vec2 p : Samples(rope.links, 0.05f))
                if (float d = SegmentDistance(p, slide.a, slide.b); d < nearest) nearest = d, at = p;
            if (nearest < kRopeSlideClearance - 1e-4f)
                f.push_back("rope '" + rope.name + "' runs within " + Num(nearest) + " of the path of slide handle '" +
                            slide.name + "' at " + PointText(at) +
                            " (keep 0.6: on a touch screen the cutter follows the finger on the handle)");
        }
    return f;
}

// Counts, for each locked switch, the script's presses that land on it, and reports the switch
// once if there is more than one. It takes the outlines from ReadObjects as they were read and
// does not follow the game's state between presses.
std::vector<std::string> LintSwitchPresses(const LevelObjectsInfo& objects, const InputScript& script,
                                           const std::string& what) {
    std::vector<std::string> f;
    for (const SwitchInfo& sw : objects.switches) {
        if (!sw.locked) continue;
        int presses = 0;
        for (const Gesture& g : script.gestures()) {
            // Only taps and holds count as presses. Gestures flagged `screen` are passed over,
            // because the outlines are in world units.
            if (g.screen || (g.kind != Gesture::Kind::Tap && g.kind != Gesture::Kind::Hold)) continue;
            for (const Outline& o : sw.shapes)
                if (Distance(g.from, o) <= 0) {
                    ++presses;
                    // One gesture is one press, even where several colliders of the switch
                    // overlap.
                    break;
                }
        }
        if (presses > 1)
            f.push_back("the " + what + " presses gravity switch '" + sw.name + "' " + std::to_string(presses) +
                        " times, but its CButton holds its button: it takes no press while flipped (leave it unset)");
    }
    return f;
}

}  // namespace snip::check
