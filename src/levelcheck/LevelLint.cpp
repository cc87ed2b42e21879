#include "levelcheck/LevelLint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "play/LevelFile.h"

namespace snip::check {
namespace {

// World and play zones, world units.
constexpr float kHalfWidth = 2.8f, kHalfHeight = 5.0f;
constexpr float kTopZone = 4.2f;      // pause, rubies and countdown above
constexpr float kBannerZone = -4.5f;  // the banner below
constexpr float kEdgeZone = 0.4f;     // phones read an edge swipe as "back"
// A rope is made of at most 25 links of the standard size.
constexpr float kMaxRopeLength = 4.5f;
// A ring drops the candy visibly: its rope is this much longer than its trigger radius.
constexpr float kRingDrop = 0.5f;
// A spider climbs 0.4 units/s: a rope it climbs lasts it 4 s at least.
constexpr float kMinSpiderRope = 1.6f;
constexpr const char* kMinSpiderRopeText = "1.6";
// Two anchors closer than this are one anchor body as far as the player can tell.
constexpr float kAnchorApart = 0.3f;
// A rope needs this much of its length where a finger may cut it.
constexpr float kCuttable = 0.3f;
// Templates that place one of the level's three stars through "objects" (a star that moves).
constexpr const char* kStarTemplates[] = {"Star", "StarLine"};

bool Inside(Vec2 p, float margin = 0) {
    return std::fabs(p.x) <= kHalfWidth - margin && std::fabs(p.y) <= kHalfHeight - margin;
}

// Length of the part of segment a-b that lies where a finger may cut.
float CuttableLength(Vec2 a, Vec2 b) {
    const int steps = 64;
    float len = std::hypot(b.x - a.x, b.y - a.y), inside = 0;
    for (int i = 0; i < steps; ++i) {
        float u = (i + 0.5f) / steps;
        Vec2 p{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u};
        if (p.y <= kTopZone && p.y >= kBannerZone && std::fabs(p.x) <= kHalfWidth - kEdgeZone) inside += len / steps;
    }
    return inside;
}

}  // namespace

std::string PointText(Vec2 p) {
    char b[48];
    std::snprintf(b, sizeof b, "(%.2f, %.2f)", p.x, p.y);
    return b;
}

std::optional<LevelLayout> ReadLevel(const std::string& path, std::string& error) {
    LevelLoad load = LevelFile::Load(path);
    if (!load) {
        error = load.error;
        return std::nullopt;
    }
    const LevelData& d = *load.data;
    auto pt = [](const LevelPoint& p) { return Vec2{float(p.x), float(p.y)}; };
    LevelLayout lv;
    lv.file = path;
    lv.number = d.level.value_or(0);
    lv.name = d.name;
    lv.creature = pt(d.creature);
    lv.candy = pt(d.candy);
    for (auto& r : d.ropes) lv.ropes.push_back({pt(r.anchor), float(r.ropeLength), r.spider.has_value()});
    for (auto& r : d.suspensions)
        lv.rings.push_back({pt(r.position), float(r.radius), float(r.ropeLength), r.spider.has_value()});
    for (auto& p : d.stars) lv.stars.push_back(pt(p));
    for (auto& p : d.rubies) lv.rubies.push_back(pt(p));
    for (auto& o : d.objects) lv.objectTemplates.push_back(o.templateName);
    return lv;
}

std::vector<std::string> Lint(const LevelLayout& lv) {
    std::vector<std::string> f;
    size_t stars = lv.stars.size();
    for (const std::string& t : lv.objectTemplates)
        stars += std::count(std::begin(kStarTemplates), std::end(kStarTemplates), t);
    if (stars != 3) f.push_back("has " + std::to_string(stars) + " stars, not 3");
    if (lv.ropes.empty() && lv.rings.empty()) f.push_back("nothing holds the candy");
    if (!Inside(lv.creature)) f.push_back("the creature " + PointText(lv.creature) + " is out of view");
    if (!Inside(lv.candy)) f.push_back("the candy " + PointText(lv.candy) + " starts out of view");
    for (size_t i = 0; i < lv.stars.size(); ++i)
        if (!Inside(lv.stars[i], 0.3f))
            f.push_back("star " + std::to_string(i + 1) + " " + PointText(lv.stars[i]) + " is out of view");
    for (size_t i = 0; i < lv.rubies.size(); ++i)
        if (!Inside(lv.rubies[i], 0.3f))
            f.push_back("ruby " + std::to_string(i + 1) + " " + PointText(lv.rubies[i]) + " is out of view");
    for (size_t i = 0; i < lv.ropes.size(); ++i) {
        const RopeLayout& r = lv.ropes[i];
        std::string name = "rope " + std::to_string(i + 1);
        float gap = std::hypot(r.anchor.x - lv.candy.x, r.anchor.y - lv.candy.y);
        float length = std::max(gap, r.ropeLength);
        if (length > kMaxRopeLength + 1e-4f)
            f.push_back(name + " is " + std::to_string(length).substr(0, 4) + " units long (25 links hold 4.5)");
        if (!Inside(r.anchor)) f.push_back(name + "'s anchor " + PointText(r.anchor) + " is out of view");
        if (r.spider && length < kMinSpiderRope - 1e-4f)
            f.push_back(name + " carries a spider but is " + std::to_string(length).substr(0, 4) + " units long (" +
                        kMinSpiderRopeText + " or more, so the spider takes 4 s)");
        // A slack rope hangs below its straight line; the straight line is the part a finger
        // can always reach (near the anchor the rope barely moves).
        if (CuttableLength(r.anchor, lv.candy) < kCuttable)
            f.push_back(name + " can only be cut under the HUD, the banner or at a side edge");
        for (size_t j = 0; j < i; ++j) {
            const RopeLayout& o = lv.ropes[j];
            if (std::hypot(o.anchor.x - r.anchor.x, o.anchor.y - r.anchor.y) < kAnchorApart)
                f.push_back("ropes " + std::to_string(j + 1) + " and " + std::to_string(i + 1) + " share an anchor " +
                            PointText(r.anchor));
        }
    }
    for (size_t i = 0; i < lv.rings.size(); ++i) {
        const RingLayout& r = lv.rings[i];
        std::string name = "ring " + std::to_string(i + 1);
        if (r.ropeLength < r.radius + kRingDrop - 1e-4f)
            f.push_back(name + "'s ropeLength " + std::to_string(r.ropeLength).substr(0, 4) +
                        " is under its radius plus 0.5: the catch is no visible drop");
        if (!Inside(r.position)) f.push_back(name + " " + PointText(r.position) + " is out of view");
        if (r.spider && r.ropeLength < kMinSpiderRope - 1e-4f)
            f.push_back(name + " carries a spider but its ropeLength is " + std::to_string(r.ropeLength).substr(0, 4) +
                        " (" + kMinSpiderRopeText + " or more, so the spider takes 4 s)");
    }
    return f;
}

}  // namespace snip::check
