#include "levelcheck/LevelLint.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace snip::check {
namespace {

using nlohmann::json;

// World and play zones, world units.
constexpr float kHalfWidth = 2.8f, kHalfHeight = 5.0f;
constexpr float kTopZone = 4.2f;      // pause, rubies and countdown above
constexpr float kBannerZone = -4.5f;  // the banner below
constexpr float kEdgeZone = 0.4f;     // phones read an edge swipe as "back"
// A rope is made of at most 25 links of the standard size.
constexpr float kMaxRopeLength = 4.5f;
// A ring drops the candy visibly: its rope is this much longer than its trigger radius.
constexpr float kRingDrop = 0.5f;
// Two anchors closer than this are one anchor body as far as the player can tell.
constexpr float kAnchorApart = 0.3f;
// A rope needs this much of its length where a finger may cut it.
constexpr float kCuttable = 0.3f;

struct Reader {
    std::string file;
    std::string error;

    bool Fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = file + ": at " + where + ": " + what;
        return false;
    }
    bool Point(const json& v, const std::string& where, Vec2& out) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return Fail(where, "expected [x, y], got " + v.dump());
        out = {v[0].get<float>(), v[1].get<float>()};
        return true;
    }
    bool Number(const json& obj, const char* key, const std::string& where, float& out) {
        if (!obj.contains(key)) return true;
        if (!obj[key].is_number()) return Fail(where + "/" + key, "expected a number, got " + obj[key].dump());
        out = obj[key].get<float>();
        return true;
    }
    bool Points(const json& obj, const char* key, std::vector<Vec2>& out) {
        if (!obj.contains(key)) return true;
        if (!obj[key].is_array()) return Fail(std::string("/") + key, "expected a list of points");
        for (size_t i = 0; i < obj[key].size(); ++i) {
            Vec2 p;
            if (!Point(obj[key][i], "/" + std::string(key) + "/" + std::to_string(i), p)) return false;
            out.push_back(p);
        }
        return true;
    }
};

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

std::string Pt(Vec2 p) {
    char b[48];
    std::snprintf(b, sizeof b, "(%.2f, %.2f)", p.x, p.y);
    return b;
}

}  // namespace

std::optional<LevelSpec> ReadLevel(const std::string& path, std::string& error) {
    Reader rd{path, {}};
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open the level file";
        return std::nullopt;
    }
    json doc;
    try {
        doc = json::parse(in);
    } catch (const json::parse_error& e) {
        error = path + ": at /: malformed JSON: " + e.what();
        return std::nullopt;
    }
    LevelSpec lv;
    lv.file = path;
    bool ok = doc.is_object() || rd.Fail("/", "expected an object");
    if (ok && doc.contains("level")) {
        if (!doc["level"].is_number_integer()) ok = rd.Fail("/level", "expected a whole number");
        else lv.number = doc["level"].get<int>();
    }
    if (ok && doc.contains("name") && doc["name"].is_string()) lv.name = doc["name"].get<std::string>();
    if (ok && !doc.contains("creature")) ok = rd.Fail("/creature", "the creature is missing");
    if (ok && !doc.contains("candy")) ok = rd.Fail("/candy", "the candy is missing");
    ok = ok && rd.Point(doc["creature"], "/creature", lv.creature) && rd.Point(doc["candy"], "/candy", lv.candy);
    if (ok && doc.contains("ropes")) {
        const json& ropes = doc["ropes"];
        if (!ropes.is_array()) ok = rd.Fail("/ropes", "expected a list of ropes");
        for (size_t i = 0; ok && i < ropes.size(); ++i) {
            std::string where = "/ropes/" + std::to_string(i);
            RopeSpec r;
            ok = ropes[i].is_object() || rd.Fail(where, "expected an object");
            ok = ok && (ropes[i].contains("anchor") || rd.Fail(where + "/anchor", "the anchor is missing"));
            ok = ok && rd.Point(ropes[i]["anchor"], where + "/anchor", r.anchor) &&
                 rd.Number(ropes[i], "ropeLength", where, r.ropeLength);
            if (ok) lv.ropes.push_back(r);
        }
    }
    if (ok && doc.contains("suspensions")) {
        const json& rings = doc["suspensions"];
        if (!rings.is_array()) ok = rd.Fail("/suspensions", "expected a list");
        for (size_t i = 0; ok && i < rings.size(); ++i) {
            std::string where = "/suspensions/" + std::to_string(i);
            RingSpec r;
            ok = rings[i].is_object() || rd.Fail(where, "expected an object");
            ok = ok && (rings[i].contains("position") || rd.Fail(where + "/position", "the position is missing"));
            ok = ok && rd.Point(rings[i]["position"], where + "/position", r.position) &&
                 rd.Number(rings[i], "radius", where, r.radius) && rd.Number(rings[i], "ropeLength", where, r.ropeLength);
            if (ok) lv.rings.push_back(r);
        }
    }
    ok = ok && rd.Points(doc, "stars", lv.stars) && rd.Points(doc, "rubies", lv.rubies);
    if (ok && doc.contains("objects") && doc["objects"].is_array())
        for (auto& o : doc["objects"])
            if (o.is_object() && o.contains("template") && o["template"].is_string())
                lv.objectTemplates.push_back(o["template"].get<std::string>());
    if (!ok) {
        error = rd.error;
        return std::nullopt;
    }
    return lv;
}

std::vector<std::string> Lint(const LevelSpec& lv) {
    std::vector<std::string> f;
    if (lv.stars.size() != 3) f.push_back("has " + std::to_string(lv.stars.size()) + " stars, not 3");
    if (lv.ropes.empty() && lv.rings.empty()) f.push_back("nothing holds the candy");
    if (!Inside(lv.creature)) f.push_back("the creature " + Pt(lv.creature) + " is out of view");
    if (!Inside(lv.candy)) f.push_back("the candy " + Pt(lv.candy) + " starts out of view");
    for (size_t i = 0; i < lv.stars.size(); ++i)
        if (!Inside(lv.stars[i], 0.3f)) f.push_back("star " + std::to_string(i + 1) + " " + Pt(lv.stars[i]) + " is out of view");
    for (size_t i = 0; i < lv.rubies.size(); ++i)
        if (!Inside(lv.rubies[i], 0.3f))
            f.push_back("ruby " + std::to_string(i + 1) + " " + Pt(lv.rubies[i]) + " is out of view");
    for (size_t i = 0; i < lv.ropes.size(); ++i) {
        const RopeSpec& r = lv.ropes[i];
        std::string name = "rope " + std::to_string(i + 1);
        float gap = std::hypot(r.anchor.x - lv.candy.x, r.anchor.y - lv.candy.y);
        float length = std::max(gap, r.ropeLength);
        if (length > kMaxRopeLength + 1e-4f)
            f.push_back(name + " is " + std::to_string(length).substr(0, 4) + " units long (25 links hold 4.5)");
        if (!Inside(r.anchor)) f.push_back(name + "'s anchor " + Pt(r.anchor) + " is out of view");
        // A slack rope hangs below its straight line; the straight line is the part a finger
        // can always reach (near the anchor the rope barely moves).
        if (CuttableLength(r.anchor, lv.candy) < kCuttable)
            f.push_back(name + " can only be cut under the HUD, the banner or at a side edge");
        for (size_t j = 0; j < i; ++j) {
            const RopeSpec& o = lv.ropes[j];
            if (std::hypot(o.anchor.x - r.anchor.x, o.anchor.y - r.anchor.y) < kAnchorApart)
                f.push_back("ropes " + std::to_string(j + 1) + " and " + std::to_string(i + 1) + " share an anchor " +
                            Pt(r.anchor));
        }
    }
    for (size_t i = 0; i < lv.rings.size(); ++i) {
        const RingSpec& r = lv.rings[i];
        std::string name = "ring " + std::to_string(i + 1);
        if (r.ropeLength < r.radius + kRingDrop - 1e-4f)
            f.push_back(name + "'s ropeLength " + std::to_string(r.ropeLength).substr(0, 4) +
                        " is under its radius plus 0.5: the catch is no visible drop");
        if (!Inside(r.position)) f.push_back(name + " " + Pt(r.position) + " is out of view");
    }
    return f;
}

}  // namespace snip::check
