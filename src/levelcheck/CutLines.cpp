/*
 * Works out where a straight stroke must run to cross a chosen link of a rope, from the link
 * positions alone. Both cut functions first gather one rope's links in index order, then look for
 * links inside the zone a finger can reach. DefaultCutLink gives a link index that CutSwipe
 * accepts.
 */
#include "levelcheck/CutLines.h"

#include <algorithm>
#include <cmath>

namespace snip::check {
namespace {

// Where a finger may cut: below the HUD, above the banner, off the side edges.
bool InZone(Vec2 p) { return p.y <= 4.2f && p.y >= -4.5f && std::fabs(p.x) <= 2.4f; }

std::vector<LinkPose> RopeLinks(const std::vector<LinkPose>& links, const std::string& rope) {
    std::vector<LinkPose> out;
    for (auto& l : links)
        if (l.rope == rope) out.push_back(l);
    std::sort(out.begin(), out.end(), [](const LinkPose& a, const LinkPose& b) { return a.index < b.index; });
    return out;
}

}  // namespace

std::vector<std::string> RopeNames(const std::vector<LinkPose>& links) {
    std::vector<std::string> names;
    for (auto& l : links)
        if (std::find(names.begin(), names.end(), l.rope) == names.end()) names.push_back(l.rope);
    return names;
}

// With links 1 and 2 above the zone and 3 onwards inside, the answer is 4. With fewer than two
// links in the zone it falls back to the rope's first link, or to 1 for a rope without links.
int DefaultCutLink(const std::vector<LinkPose>& links, const std::string& rope) {
    auto rl = RopeLinks(links, rope);
    int seen = 0;
    for (auto& l : rl)
        if (InZone(l.position) && ++seen == 2) return l.index;
    return rl.empty() ? 1 : rl.front().index;
}

std::optional<Gesture> CutSwipe(const std::vector<LinkPose>& links, const std::string& rope, int link, double at,
                                double length, double speed, double offset) {
    auto rl = RopeLinks(links, rope);
    if (rl.size() < 2) return std::nullopt;
    link = std::clamp(link, rl.front().index, rl.back().index);
    size_t k = 0;
    while (k + 1 < rl.size() && rl[k].index < link) ++k;
    // Step to the nearest link in the zone.
    if (!InZone(rl[k].position)) {
        size_t best = rl.size();
        // Distance is counted in links, not units. The strict comparison keeps the earlier link on
        // a tie.
        for (size_t j = 0; j < rl.size(); ++j)
            if (InZone(rl[j].position) && (best == rl.size() || std::abs(int(j) - int(k)) < std::abs(int(best) - int(k))))
                best = j;
        if (best == rl.size()) return std::nullopt;
        k = best;
    }
    // The rope's direction is taken between the two neighbours; an end link uses itself and its
    // one neighbour, which the size check above guarantees.
    size_t a = k > 0 ? k - 1 : k, b = k + 1 < rl.size() ? k + 1 : k;
    Vec2 dir{rl[b].position.x - rl[a].position.x, rl[b].position.y - rl[a].position.y};
    float n = std::hypot(dir.x, dir.y);
    // Links lying on one spot give no direction and would divide by almost zero, so the rope
    // counts as hanging straight down, which makes the stroke horizontal.
    if (n < 1e-5f) dir = {0, -1}, n = 1;
    Vec2 across{-dir.y / n, dir.x / n};  // square to the rope
    if (across.x < 0) across = {-across.x, -across.y};  // strokes go left to right
    Vec2 mid{rl[k].position.x + across.x * float(offset), rl[k].position.y + across.y * float(offset)};
    float h = float(length) / 2;
    Gesture g;
    g.kind = Gesture::Kind::Swipe;
    g.start = at;
    g.from = {mid.x - across.x * h, mid.y - across.y * h};
    g.to = {mid.x + across.x * h, mid.y + across.y * h};
    // Keep both ends where a finger may be.
    for (Vec2* p : {&g.from, &g.to}) {
        p->x = std::clamp(p->x, -2.4f, 2.4f);
        p->y = std::clamp(p->y, -4.5f, 4.2f);
    }
    // Measured after the clamping, which may have shortened the stroke, so the speed stays as
    // asked: 0.9 units at 10 units per second take 0.09 s. The floor is one frame at 60 a second.
    double len = std::hypot(g.to.x - g.from.x, g.to.y - g.from.y);
    g.duration = std::max(1.0 / 60.0, len / speed);
    return g;
}

}  // namespace snip::check
