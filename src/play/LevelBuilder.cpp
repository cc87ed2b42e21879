#include "play/LevelBuilder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/Codec.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Renderer.h"
#include "rope/Rope2D.h"

namespace snip {

namespace {

constexpr const char* kAnchorTemplate = "RopeAnchor";
constexpr const char* kCandyTemplate = "Candy";
constexpr const char* kRailTemplate = "SlideRail";
constexpr const char* kHandleTemplate = "SlideHandle";
constexpr const char* kCreatureTemplate = "Creature";
constexpr const char* kStarTemplate = "Star";
constexpr const char* kRubyTemplate = "Ruby";
constexpr const char* kSpiderTemplate = "Spider";
constexpr double kPi = 3.14159265358979323846;

// Generated values are kept to five decimals: the levels were tuned with them.
double R5(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", x);
    return std::strtod(text, nullptr);
}

Json Pair(double x, double y) { return Json::array({x, y}); }
Json RefTo(const std::string& id) { return Json{{"ref", id}}; }

// A world offset in a link's frame: rotation by -angle, then the uniform scale.
Json ToLocal(double angleDeg, double scale, double vx, double vy) {
    double c = std::cos(angleDeg * kPi / 180), s = std::sin(angleDeg * kPi / 180);
    return Pair(R5((c * vx + s * vy) / scale), R5((-s * vx + c * vy) / scale));
}

struct RopeShape {
    std::vector<std::pair<double, double>> positions;
    float chainScale = 1;
    float length = 0;
    double dirX = 0, dirY = 0, angle = 0;
};

// Places the links from A (the anchor) to B (the candy) as the rope builder does at
// run time, in its single precision: link 1 on A, each next one a 1/n of the rest
// closer to B, n counted again from every link.
RopeShape PlaceLinks(LevelPoint a, LevelPoint b, double ropeLength, float linkLength) {
    RopeShape r;
    const float gap = static_cast<float>(std::hypot(b.x - a.x, b.y - a.y));
    const float scale = gap < ropeLength ? static_cast<float>(ropeLength / gap) : 1.0f;
    auto remain = [&](double sx, double sy) {
        float dist = static_cast<float>(std::hypot(b.x - sx, b.y - sy));
        float perLink = static_cast<float>(dist / static_cast<float>(r.chainScale * linkLength));
        float count = static_cast<float>(perLink / 0.95f);
        return static_cast<int>(static_cast<float>(count * scale));
    };
    int n = remain(a.x, a.y);
    if (n > LevelBuilder::kMaxLinks) {
        r.chainScale = static_cast<float>(static_cast<double>(n) / LevelBuilder::kMaxLinks);
        n = remain(a.x, a.y);
    }
    r.length = static_cast<float>(r.chainScale * linkLength);
    r.dirX = (b.x - a.x) / gap;
    r.dirY = (b.y - a.y) / gap;
    // Links turn so that their x axis lies along the rope, towards the end further right.
    r.angle = b.x >= a.x ? std::atan2(r.dirY, r.dirX) * 180 / kPi : std::atan2(-r.dirY, -r.dirX) * 180 / kPi;
    r.positions.push_back({a.x, a.y});
    for (int guard = 0; guard < 100 * LevelBuilder::kMaxLinks; ++guard) {
        auto [px, py] = r.positions.back();
        n = remain(px, py);
        if (n <= 0) break;
        r.positions.push_back({px + (b.x - px) / n, py + (b.y - py) / n});
    }
    return r;
}

void BuildRope(const LevelData& lv, size_t index, const std::string& anchorId, float linkLength, Json& holders,
               Json& joints) {
    const LevelRope& rope = lv.ropes[index];
    RopeShape shape = PlaceLinks(rope.anchor, lv.candy, rope.ropeLength, linkLength);
    const size_t count = shape.positions.size();
    if (count < 2)
        throw LoadError(lv.file, "/ropes/" + std::to_string(index),
                        "the rope is too short for two links (its anchor lies too close to the candy)");
    const std::string prefix = "rope" + std::to_string(index + 1) + "_link";
    const double cs = shape.chainScale, half = shape.length / 2.0;
    Json links = Json::array();
    for (size_t i = 0; i < count; ++i) {
        auto [x, y] = shape.positions[i];
        Json link = {{"template", LevelBuilder::kChainTemplate},
                     {"name", "chain " + std::to_string(i + 1)},
                     {"id", prefix + std::to_string(i + 1)}};
        link["transform"] = {{"position", Pair(R5(x), R5(y))}, {"rotation", R5(shape.angle)}};
        if (shape.chainScale != 1.0f) link["transform"]["scale"] = R5(cs);
        Json hinge;
        if (i + 2 < count) {
            // To the next link: half a link ahead of this centre, half a link behind the next one's.
            hinge = {{"connectedBody", RefTo(prefix + std::to_string(i + 2))},
                     {"anchor", ToLocal(shape.angle, cs, shape.dirX * half, shape.dirY * half)},
                     {"connectedAnchor", ToLocal(shape.angle, cs, -shape.dirX * half, -shape.dirY * half)},
                     {"autoConfigureConnectedAnchor", false},
                     {"enabled", true}};
        } else if (i + 2 == count) {
            // The link before the last holds the last link's centre where it stands.
            auto [nx, ny] = shape.positions[i + 1];
            hinge = {{"connectedBody", RefTo(prefix + std::to_string(i + 2))},
                     {"anchor", ToLocal(shape.angle, cs, nx - x, ny - y)},
                     {"connectedAnchor", Pair(0, 0)},
                     {"autoConfigureConnectedAnchor", false},
                     {"enabled", true}};
        } else {
            // The last link's only hinge holds the candy.
            hinge = {{"connectedBody", RefTo("candy")},
                     {"anchor", Pair(0, 0)},
                     {"autoConfigureConnectedAnchor", true},
                     {"enabled", true}};
        }
        link["overrides"] = {{"", {{"HingeJoint2D", hinge}, {"SpriteRenderer", {{"enabled", false}}}}}};
        // The first link's second hinge joint is the rope's suspension.
        if (i == 0) link["components"] = Json::array({{{"type", "HingeJoint2D"}, {"connectedBody", RefTo(anchorId)}}});
        // The last link's tether: never further from the anchor than the chain is long
        // (every hinge but the last a link long, the last one as placed), as Rope2D ties it.
        if (i + 1 == count && count > 1) {
            auto [px, py] = shape.positions[count - 2];
            double chain = static_cast<double>(count - 2) * shape.length + std::hypot(x - px, y - py);
            link["components"] = Json::array({{{"type", "DistanceJoint2D"},
                                               {"connectedBody", RefTo(anchorId)},
                                               {"autoConfigureDistance", false},
                                               {"maxDistanceOnly", true},
                                               {"distance", R5(chain * (1 + Rope2D::kTetherSlack))}}});
        }
        links.push_back(std::move(link));
    }
    holders.push_back({{"name", "Rope " + std::to_string(index + 1)},
                       {"id", "rope" + std::to_string(index + 1)},
                       {"tag", "ChainHolder"},
                       {"components", Json::array({{{"type", "UseLineRenderer"}, {"ropeMaterial", "rope"}, {"width", 0.07}}})},
                       {"children", std::move(links)}});
    // The candy joint: the rope's length (or the gap) plus a little slack per link.
    double slack = std::pow(cs * static_cast<double>(count), 1.3) * 0.0065;
    double gap = std::hypot(lv.candy.x - rope.anchor.x, lv.candy.y - rope.anchor.y);
    joints.push_back({{"type", "DistanceJoint2D"},
                      {"connectedBody", RefTo(anchorId)},
                      {"autoConfigureDistance", false},
                      {"maxDistanceOnly", true},
                      {"distance", R5(std::max(rope.ropeLength, gap) + slack)}});
}

// A ring that hangs the candy on a new rope the first time the candy enters it.
Json Suspension(size_t index, const LevelSuspension& ring) {
    Json circle = {{"name", "Circle"},
                   {"components", Json::array({{{"type", "SpriteRenderer"}, {"sprite", "suspension_circle"}, {"sortingOrder", 2}},
                                               {{"type", "CircleCollider2D"}, {"isTrigger", true}, {"radius", ring.radius}},
                                               {{"type", "CollisionTrigger"}}})}};
    return {{"name", "Suspension " + std::to_string(index + 1)},
            {"id", "ring" + std::to_string(index + 1)},
            {"tag", "CircleSuspension"},
            {"transform", {{"position", Pair(ring.position.x, ring.position.y)}}},
            {"components", Json::array({{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}},
                                        {{"type", "SpriteRenderer"}, {"sprite", "anchor"}, {"sortingOrder", 4}},
                                        {{"type", "Animator"}, {"controllerName", "SuspensionRing"}},
                                        {{"type", "CircleSuspension"},
                                         {"chainObject", LevelBuilder::kChainTemplate},
                                         {"ropeMaterial", "rope"},
                                         {"ropeLength", ring.ropeLength}}})},
            {"children", Json::array({std::move(circle)})}};
}

Json Placed(const char* templateName, const std::string& name, LevelPoint p) {
    return {{"template", templateName}, {"name", name}, {"transform", {{"position", Pair(p.x, p.y)}}}};
}

// A spider on the rope or ring with id `on` (`field` names which), standing at `at`.
Json PlacedSpider(const std::string& name, const LevelSpider& spider, const char* field, const std::string& on,
                  LevelPoint at) {
    Json o = Placed(kSpiderTemplate, name, at);
    o["overrides"] = {{"", {{"Spider", {{field, Json{{"ref", on}}}, {"speed", spider.speed}}}}}};
    return o;
}

// A moving anchor: a hook object carries the motion and the anchor's body follows it
// at every physics step (so the rope feels the anchor's speed), over a dust track.
// Adds the track and the hook to `out` and the follower to the anchor.
void MovingAnchor(size_t index, const LevelRope& rope, Json& anchor, Json& out) {
    const std::string n = std::to_string(index + 1);
    const std::string track = "track" + n, hook = "hook" + n;
    Json mover;
    if (rope.move.kind == LevelAnchorMotion::Kind::Line) {
        out.push_back({{"name", "Track " + n},
                       {"components", Json::array({{{"type", "DustBuilder"},
                                                    {"dustPrefab", "Dust"},
                                                    {"pathes", Json::array({RefTo(track + "a"), RefTo(track + "b")})}}})},
                       {"children", Json::array({{{"name", "A"}, {"id", track + "a"},
                                                  {"transform", {{"position", Pair(rope.move.a.x, rope.move.a.y)}}}},
                                                 {{"name", "B"}, {"id", track + "b"},
                                                  {"transform", {{"position", Pair(rope.move.b.x, rope.move.b.y)}}}}})}});
        mover = {{"type", "MoveOnLine"}, {"pointA", RefTo(track + "a")}, {"pointB", RefTo(track + "b")},
                 {"speed", rope.move.speed}};
    } else {
        LevelPoint c = rope.move.center;
        double dx = rope.anchor.x - c.x, dy = rope.anchor.y - c.y;
        double radius = R5(std::hypot(dx, dy));
        out.push_back({{"name", "Track " + n},
                       {"id", track},
                       {"transform", {{"position", Pair(c.x, c.y)}}},
                       {"components", Json::array({{{"type", "CircleDustBuilder"},
                                                    {"center", RefTo(track)},
                                                    {"dustPrefab", "Dust"},
                                                    {"radius", radius}}})}});
        mover = {{"type", "MoveOnCircle"}, {"center", RefTo(track)}, {"radius", radius},
                 {"speed", rope.move.speed}, {"currentAngle", R5(std::atan2(dy, dx))}};
    }
    out.push_back({{"name", "Hook " + n},
                   {"id", hook},
                   {"transform", {{"position", Pair(rope.anchor.x, rope.anchor.y)}}},
                   {"components", Json::array({std::move(mover)})}});
    anchor["components"] = Json::array({{{"type", "Rb2DFollowTarget"}, {"target", RefTo(hook)}}});
}

}  // namespace

Json LevelBuilder::Objects(const LevelData& lv, float linkLength) {
    Json anchors = Json::array(), movers = Json::array(), rings = Json::array(), holders = Json::array(),
         joints = Json::array();
    // A rail's handle is the anchor body of the rope that names the rail.
    for (size_t i = 0; i < lv.rails.size(); ++i) {
        const LevelRail& rail = lv.rails[i];
        Json handle = {{"template", kHandleTemplate},
                       {"name", "Handle"},
                       {"id", "rail" + std::to_string(i + 1)},
                       {"transform", {{"position", Pair(rail.handle, 0)}}}};
        anchors.push_back({{"template", kRailTemplate},
                           {"name", "Rail " + std::to_string(i + 1)},
                           {"transform", {{"position", Pair(rail.position.x, rail.position.y)}, {"rotation", rail.rotation}}},
                           {"children", Json::array({std::move(handle)})}});
    }
    for (size_t i = 0; i < lv.ropes.size(); ++i) {
        std::string id;
        if (lv.ropes[i].rail > 0) {
            id = "rail" + std::to_string(lv.ropes[i].rail);
        } else {
            id = "anchor" + std::to_string(i + 1);
            Json anchor = Placed(kAnchorTemplate, "Anchor " + std::to_string(i + 1), lv.ropes[i].anchor);
            anchor["id"] = id;
            if (lv.ropes[i].move.kind != LevelAnchorMotion::Kind::None) MovingAnchor(i, lv.ropes[i], anchor, movers);
            anchors.push_back(std::move(anchor));
        }
        BuildRope(lv, i, id, linkLength, holders, joints);
    }
    for (size_t i = 0; i < lv.suspensions.size(); ++i) rings.push_back(Suspension(i, lv.suspensions[i]));
    Json out = Json::array();
    for (auto* group : {&anchors, &movers, &rings, &holders})
        for (auto& o : *group) out.push_back(std::move(o));
    Json candy = Placed(kCandyTemplate, "Candy", lv.candy);
    candy["id"] = "candy";
    if (!joints.empty()) candy["components"] = std::move(joints);
    out.push_back(std::move(candy));
    out.push_back(Placed(kCreatureTemplate, "Creature", lv.creature));
    for (size_t i = 0; i < lv.stars.size(); ++i)
        out.push_back(Placed(kStarTemplate, "Star " + std::to_string(i + 1), lv.stars[i]));
    for (size_t i = 0; i < lv.rubies.size(); ++i)
        out.push_back(Placed(kRubyTemplate, "Ruby " + std::to_string(i + 1), lv.rubies[i]));
    // Spiders come last, so that they start after the ropes and the candy they look at.
    for (size_t i = 0; i < lv.ropes.size(); ++i)
        if (lv.ropes[i].spider)
            out.push_back(PlacedSpider("Spider " + std::to_string(i + 1), *lv.ropes[i].spider, "chainHolder",
                                       "rope" + std::to_string(i + 1), lv.ropes[i].anchor));
    for (size_t i = 0; i < lv.suspensions.size(); ++i)
        if (lv.suspensions[i].spider)
            out.push_back(PlacedSpider("Ring Spider " + std::to_string(i + 1), *lv.suspensions[i].spider,
                                       "suspension", "ring" + std::to_string(i + 1), lv.suspensions[i].position));
    return out;
}

float LevelBuilder::LinkLength(Scene& scene) {
    PrefabRef chain = TemplateLibrary::Get(kChainTemplate);
    GameObject* probe = chain->Build(scene, nullptr);
    Renderer* r = probe->GetComponent<Renderer>();
    float width = r ? r->bounds().extents.x * 2.0f : 0.0f;
    scene.DestroyImmediate(probe);
    if (!(width > 0))
        throw LoadError(TemplateLibrary::folder() + "/" + kChainTemplate + ".json", "/components",
                        "the chain template has no renderer with a width");
    return width;
}

void LevelBuilder::Build(Scene& scene, const LevelData& lv, Transform* level) {
    const int before = level->childCount();
    try {
        Json objects = Objects(lv, LinkLength(scene));
        ObjectBuilder builder(scene, lv.file);
        for (const Json& o : objects) builder.Build(o, level);
        for (const LevelObject& o : lv.objects) {
            Transform* parent = level;
            if (!o.parent.empty()) {
                parent = level->Find(o.parent);
                if (!parent)
                    throw LoadError(lv.file, o.path + "/parent",
                                    "the level has no object \"" + o.parent + "\" to place it under");
            }
            try {
                builder.Build(*o.object, parent, {"objects", o.path.substr(o.path.rfind('/') + 1)});
            } catch (const LoadError& e) {
                if (e.file() == lv.file) throw;
                // A missing or broken template: named where the level names it.
                throw LoadError(lv.file, o.path + (o.templateName.empty() ? "" : "/template"), e.what());
            }
        }
        builder.Finish();
        // Built objects wait for their activation; they come alive with the level
        // (at once when the level is already active).
        for (int i = before; i < level->childCount(); ++i) scene.Activate(level->GetChild(i)->gameObject());
    } catch (...) {
        while (level->childCount() > before) scene.DestroyImmediate(level->GetChild(level->childCount() - 1)->gameObject());
        throw;
    }
}

}  // namespace snip
