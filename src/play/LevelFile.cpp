/*
 * Checks a level's JSON and copies it into plain structs, stopping at the first fault. Load and
 * Parse differ only in where the text comes from; both pass the parsed document to FromJson, which
 * runs a new Reader over it. The Reader keeps the current place in the document in its
 * ReadContext, so a fault found deep in a nested entry carries its full path. Faults travel as
 * LoadError up to the public functions, where Failed turns them into a result without data. Rails
 * are read before ropes, because a rope may take its anchor from a rail.
 */
#include "play/LevelFile.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/data/Codec.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneLoader.h"

namespace snip {

namespace {

// Set by tools and tests for the process; no state of a visit.
std::string& FolderOverride() {
    // A static inside the function is built on first use, so code that runs during static
    // initialisation can set it too. While it is empty, Folder derives the folder from the
    // template library.
    static std::string folder;
    return folder;
}

// The level number a file name asks for: "data/levels/007.json" -> 7; none for
// any other name (the bonus stage, a scratch file).
std::optional<int> NumberInName(const std::string& file) {
    std::string base = std::filesystem::path(file).filename().string();
    // Three digits and ".json" make exactly 8 characters, so "7.json" and "0007.json" ask for no
    // number. The size test has to come first: substr(3) throws on a name shorter than 3.
    if (base.size() != 8 || base.substr(3) != ".json") return std::nullopt;
    // The cast matters for bytes above 127: as a negative char they would be undefined input to
    // isdigit.
    for (int i = 0; i < 3; ++i)
        if (!std::isdigit(static_cast<unsigned char>(base[i]))) return std::nullopt;
    // Only three digits get here, so stoi can neither throw nor overflow; it reads base 10, so
    // leading zeros do not mean octal.
    return std::stoi(base.substr(0, 3));
}

// These sets are the whitelist of the format: a new field must be added here as well as read
// below, or files that use it are refused. "comment" is accepted but never read.
const std::set<std::string> kLevelKeys = {"level", "name",  "creature", "candy",   "ropes",  "rails",
                                          "suspensions", "stars", "rubies",   "objects", "comment"};
const std::set<std::string> kRopeKeys = {"anchor", "rail", "ropeLength", "spider", "move"};
const std::set<std::string> kMoveKeys = {"line", "circle", "speed"};
const std::set<std::string> kRailKeys = {"position", "rotation", "handle"};
const std::set<std::string> kSuspensionKeys = {"position", "radius", "ropeLength", "spider"};
const std::set<std::string> kSpiderKeys = {"speed"};

// The set is sorted, so the message lists the keys alphabetically, not in the order written above.
std::string KeyList(const std::set<std::string>& keys) {
    std::string s;
    for (auto& k : keys) s += (s.empty() ? "" : ", ") + k;
    return s;
}

// Walks one document. Each ctx.At guard adds a step to the error path for as long as the guard
// lives, so its scope decides which path a failure reports. The checks count on Fail and
// FailMessage not returning: the lines after them use the value as if it had passed.
class Reader {
public:
    explicit Reader(const std::string& file) : ctx(file) {}
    ReadContext ctx;

    // Without this check a misspelt optional key, say "ropelength", would go unnoticed and the
    // default would be used. The unknown key itself is added to the path, so the error points at
    // it.
    void OnlyKeys(const Json& obj, const std::set<std::string>& keys, const char* what) {
        for (auto& [key, value] : obj.items())
            if (!keys.count(key)) {
                auto s = ctx.At(key);
                ctx.FailMessage(std::string("unknown key \"") + key + "\" of " + what + " (" + KeyList(keys) + ")");
            }
    }

    LevelPoint Point(const Json& v) {
        // The order of the tests matters: v[0] and v[1] may be looked at only once v is known to
        // be an array of two.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) ctx.Fail("[x, y]", v);
        LevelPoint p{v[0].get<double>(), v[1].get<double>()};
        // JSON text has no spelling for NaN or infinity, but a document built in memory and given
        // to FromJson can hold them.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) ctx.Fail("[x, y] of finite numbers", v);
        return p;
    }
    LevelPoint PointAt(const Json& obj, const char* key) {
        auto s = ctx.At(key);
        // Has to come before obj[key]: on a const Json, operator[] with a missing key is undefined
        // behaviour.
        if (!obj.contains(key)) ctx.FailMessage("expected [x, y], got nothing");
        return Point(obj[key]);
    }

    // `above` is an exclusive bound: with 0, a value of 0 is refused and 0.01 passes. `fallback`
    // is returned unchecked when the key is absent.
    double Number(const Json& obj, const char* key, double fallback, double above) {
        if (!obj.contains(key)) return fallback;
        auto s = ctx.At(key);
        const Json& v = obj[key];
        if (!v.is_number()) ctx.Fail("a number", v);
        double d = v.get<double>();
        if (!std::isfinite(d) || !(d > above)) {
            char bound[32];
            // %g keeps the bound short in the message: 0 prints as "0", where std::to_string would
            // give "0.000000".
            std::snprintf(bound, sizeof bound, "%g", above);
            ctx.Fail(std::string("a number above ") + bound, v);
        }
        return d;
    }

    // `"spider": true` (or `{"speed": ...}`) on a rope or ring; absent or false: none.
    std::optional<LevelSpider> Spider(const Json& obj) {
        if (!obj.contains("spider")) return std::nullopt;
        auto s = ctx.At("spider");
        const Json& v = obj["spider"];
        // `true` gives a spider with the struct's default speed; `false` means the same as leaving
        // the key out.
        if (v.is_boolean()) return v.get<bool>() ? std::optional<LevelSpider>(LevelSpider{}) : std::nullopt;
        if (!v.is_object()) ctx.Fail("true or a spider {\"speed\": units per second}", v);
        OnlyKeys(v, kSpiderKeys, "a spider");
        LevelSpider spider;
        // The struct's own default is the fallback, so an empty object {} gives the same spider as
        // `true`.
        spider.speed = Number(v, "speed", spider.speed, 0);
        return spider;
    }

    const Json& List(const Json& obj, const char* key, const char* expected) {
        // Static because the function returns a reference: a local empty array would be gone when
        // the caller reads it. An explicit null is not an absent key; it fails the array test
        // below.
        static const Json kEmpty = Json::array();
        if (!obj.contains(key)) return kEmpty;
        const Json& v = obj[key];
        if (!v.is_array()) {
            auto s = ctx.At(key);
            ctx.Fail(expected, v);
        }
        return v;
    }

    // Each object of the list `key` (absent: none), under its place in the file: an object
    // `what` with only `keys`, like `example`.
    template <class Fn>
    void ForEachEntry(const Json& obj, const char* key, const char* listWhat, const char* what, const char* example,
                      const std::set<std::string>& keys, Fn&& fn) {
        const Json& list = List(obj, key, listWhat);
        // Added only after List has returned, since List adds the key itself when it fails; the
        // other way round, a bad list would be reported at /ropes/ropes.
        auto s = ctx.At(key);
        for (size_t i = 0; i < list.size(); ++i) {
            auto si = ctx.At(i);
            const Json& r = list[i];
            if (!r.is_object()) ctx.Fail(std::string(what) + " " + example, r);
            OnlyKeys(r, keys, what);
            // Runs while both guards are alive, so a fault that `fn` finds under "anchor" in the
            // second rope is reported at /ropes/1/anchor. The index in the path is 0-based.
            fn(r);
        }
    }

    std::vector<LevelPoint> Points(const Json& obj, const char* key) {
        std::vector<LevelPoint> out;
        const Json& list = List(obj, key, "a list of [x, y]");
        auto s = ctx.At(key);
        for (size_t i = 0; i < list.size(); ++i) {
            auto si = ctx.At(i);
            out.push_back(Point(list[i]));
        }
        return out;
    }

    // A moving anchor: {"line": [[x, y], [x, y]], "speed": s} or {"circle": [x, y], "speed": s}.
    LevelAnchorMotion Motion(const Json& m, LevelPoint anchor) {
        auto s = ctx.At("move");
        const char* expected = "{\"line\": [[x, y], [x, y]]} or {\"circle\": [x, y]}, with an optional \"speed\"";
        if (!m.is_object()) ctx.Fail(expected, m);
        OnlyKeys(m, kMoveKeys, "a moving anchor");
        LevelAnchorMotion out;
        // The two are equal when both keys are present or both are missing, so this one test
        // demands exactly one of them.
        if (m.contains("line") == m.contains("circle")) ctx.FailMessage(std::string("expected ") + expected);
        if (m.contains("line")) {
            out.kind = LevelAnchorMotion::Kind::Line;
            auto sl = ctx.At("line");
            const Json& ends = m["line"];
            if (!ends.is_array() || ends.size() != 2) ctx.Fail("[[x, y], [x, y]]", ends);
            {
                auto s0 = ctx.At(0);
                out.a = Point(ends[0]);
            }
            {
                auto s1 = ctx.At(1);
                out.b = Point(ends[1]);
            }
            // Only exactly equal ends are refused; such a line would have no length to travel.
            if (out.a.x == out.b.x && out.a.y == out.b.y) ctx.FailMessage("the two ends are the same point");
        } else {
            out.kind = LevelAnchorMotion::Kind::Circle;
            out.center = PointAt(m, "circle");
            // The distance from the centre to the anchor is the circle's radius, so it may not be
            // close to zero. An anchor at (1, 2) with its centre at (1, 2.03) has radius 0.03 and
            // is refused.
            if (std::hypot(anchor.x - out.center.x, anchor.y - out.center.y) < 0.05) {
                auto sc = ctx.At("circle");
                ctx.FailMessage("the anchor lies on the centre: the circle runs through the anchor");
            }
        }
        // The default depends on the kind, so it can be set only after the kind is known; an
        // explicit speed then replaces it.
        out.speed = out.kind == LevelAnchorMotion::Kind::Line ? 0.7 : 1.0;
        if (m.contains("speed")) {
            auto sp = ctx.At("speed");
            const Json& v = m["speed"];
            // The sign has a meaning only for a circle, where -1 turns clockwise; a line refuses
            // negative speeds. Zero is refused for both kinds. is_number is tested first, because
            // get<double> throws on other types.
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() == 0 ||
                (out.kind == LevelAnchorMotion::Kind::Line && v.get<double>() < 0))
                ctx.Fail(out.kind == LevelAnchorMotion::Kind::Line ? "a speed above 0" : "a turning speed other than 0", v);
            out.speed = v.get<double>();
        }
        return out;
    }

    // Checks only the keys that the level format adds or reshapes. There is no OnlyKeys call, so
    // other keys stay in the object unchecked.
    LevelObject Object(const Json& entry, size_t index) {
        auto si = ctx.At(index);
        if (!entry.is_object()) ctx.Fail("a scene object {\"template\": ..., \"position\": [x, y], ...}", entry);
        LevelObject o;
        o.path = "/objects/" + std::to_string(index);
        // The edits are made on this copy while the tests go on reading `entry`, so erasing a key
        // here cannot affect a later check.
        Json object = entry;
        if (entry.contains("template")) {
            auto s = ctx.At("template");
            if (!entry["template"].is_string() || entry["template"].get<std::string>().empty())
                ctx.Fail("a template name", entry["template"]);
            o.templateName = entry["template"].get<std::string>();
        }
        // Only the type is checked; whether such an object exists is not tested here. The key is
        // erased because `parent` carries the path from here on, whereas "template" stays in the
        // object.
        if (entry.contains("parent")) {
            auto s = ctx.At("parent");
            if (!entry["parent"].is_string()) ctx.Fail("the path of a level object, e.g. \"Candy\"", entry["parent"]);
            o.parent = entry["parent"].get<std::string>();
            object.erase("parent");
        }
        bool placed = false;
        Json transform = Json::object();
        if (entry.contains("position")) {
            auto s = ctx.At("position");
            LevelPoint p = Point(entry["position"]);
            transform["position"] = {p.x, p.y};
            placed = true;
        }
        if (entry.contains("rotation")) {
            auto s = ctx.At("rotation");
            const Json& r = entry["rotation"];
            if (!r.is_number() || !std::isfinite(r.get<double>())) ctx.Fail("degrees (a number)", r);
            transform["rotation"] = r;
            placed = true;
        }
        if (entry.contains("scale")) {
            auto s = ctx.At("scale");
            const Json& sc = entry["scale"];
            if (sc.is_number()) {
                if (!std::isfinite(sc.get<double>())) ctx.Fail("a scale (a number or [sx, sy])", sc);
            } else {
                if (!sc.is_array() || sc.size() != 2 || !sc[0].is_number() || !sc[1].is_number())
                    ctx.Fail("a scale (a number or [sx, sy])", sc);
            }
            transform["scale"] = sc;
            placed = true;
        }
        // Folds the short keys into one "transform" that holds only what the entry gave: an entry
        // with just a position gets no rotation or scale. An entry that already has a "transform"
        // and none of the short keys passes through unchanged.
        if (placed) {
            if (entry.contains("transform")) {
                auto s = ctx.At("transform");
                ctx.FailMessage("give either \"transform\" or \"position\", \"rotation\" and \"scale\", not both");
            }
            object.erase("position");
            object.erase("rotation");
            object.erase("scale");
            object["transform"] = std::move(transform);
        }
        // Shared and const, so copies of the LevelData point to the same JSON instead of
        // duplicating it.
        o.object = std::make_shared<const Json>(std::move(object));
        return o;
    }

    LevelData Level(const Json& doc) {
        if (!doc.is_object()) ctx.Fail("one level object {\"level\": ..., \"candy\": [x, y], ...}", doc);
        OnlyKeys(doc, kLevelKeys, "a level");
        LevelData lv;
        lv.file = ctx.file();
        std::optional<int> expected = NumberInName(ctx.file());
        // A numbered file must state its number: 007.json without "level" fails here with 7 as the
        // expected value. A file such as bonus.json may leave the key out, and `lv.level` then
        // stays empty.
        if (doc.contains("level") || expected) {
            auto s = ctx.At("level");
            // A null stands in for the missing key, so the type test below reports it like any
            // wrong value.
            const Json& n = doc.contains("level") ? doc["level"] : Json();
            if (!n.is_number_integer()) {
                if (expected) ctx.Fail(std::to_string(*expected), n);
                ctx.Fail("a level number", n);
            }
            lv.level = n.get<int>();
            if (expected && *lv.level != *expected) ctx.Fail(std::to_string(*expected), n);
        }
        if (doc.contains("name")) {
            auto s = ctx.At("name");
            if (!doc["name"].is_string()) ctx.Fail("a title (text)", doc["name"]);
            lv.name = doc["name"].get<std::string>();
        }
        // The creature and the candy are the two places a level must always give; the lists below
        // may be absent and are then empty.
        lv.creature = PointAt(doc, "creature");
        lv.candy = PointAt(doc, "candy");

        ForEachEntry(doc, "rails", "a list of slide rails", "a slide rail", "{\"position\": [x, y]}", kRailKeys,
                     [&](const Json& r) {
            LevelRail rail;
            rail.position = PointAt(r, "position");
            for (const char* key : {"rotation", "handle"}) {
                if (!r.contains(key)) continue;
                auto sk = ctx.At(key);
                const Json& v = r[key];
                bool isRotation = key[0] == 'r';
                // NAN makes a non-number fail the same isfinite test as a bad number, so one
                // condition covers both. The travel limit is inclusive: a handle at 1.95 passes,
                // one at 2 does not.
                double d = v.is_number() ? v.get<double>() : NAN;
                if (!std::isfinite(d) || (!isRotation && std::fabs(d) > LevelFile::kRailTravel))
                    ctx.Fail(isRotation ? "degrees (a number)" : "a place on the track, -1.95 to 1.95", v);
                (isRotation ? rail.rotation : rail.handle) = d;
            }
            lv.rails.push_back(rail);
        });
        // Sized from the finished rail list, so it must stay below the rail pass. It lives outside
        // the callback because the check runs across all ropes.
        std::vector<bool> railTaken(lv.rails.size(), false);
        ForEachEntry(doc, "ropes", "a list of ropes", "a rope", "{\"anchor\": [x, y]}", kRopeKeys, [&](const Json& r) {
            LevelRope rope;
            if (r.contains("rail")) {
                {
                    auto sr = ctx.At("rail");
                    const Json& v = r["rail"];
                    // The range test protects the `rail - 1` indexing below: with two rails, 1 and
                    // 2 are accepted, and 0 is refused although it means "no rail" inside
                    // LevelRope.
                    if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > static_cast<int>(lv.rails.size()))
                        ctx.Fail("the number of a rail of \"rails\" (1 to " + std::to_string(lv.rails.size()) + ")", v);
                    rope.rail = v.get<int>();
                    // Every rope has its own anchor body: a cut rope on a shared one would
                    // go on holding the candy like an invisible rope.
                    if (railTaken[static_cast<size_t>(rope.rail - 1)])
                        ctx.FailMessage("rail " + std::to_string(rope.rail) + " already holds a rope");
                    railTaken[static_cast<size_t>(rope.rail - 1)] = true;
                }
                if (r.contains("anchor")) {
                    auto sa = ctx.At("anchor");
                    ctx.FailMessage("a rope on a rail has the rail's handle as its anchor: give no \"anchor\"");
                }
                const LevelRail& rail = lv.rails[static_cast<size_t>(rope.rail - 1)];
                // The handle offset is turned from the rail's x axis into world axes. A rail at
                // (1, 2) turned 90 degrees with its handle at 0.5 puts the anchor at (1, 2.5).
                double a = rail.rotation * M_PI / 180.0;
                rope.anchor = {rail.position.x + rail.handle * std::cos(a), rail.position.y + rail.handle * std::sin(a)};
            } else {
                rope.anchor = PointAt(r, "anchor");
            }
            // Not read through Number, whose bound is exclusive: 0 is a valid length here.
            if (r.contains("ropeLength")) {
                auto sl = ctx.At("ropeLength");
                const Json& v = r["ropeLength"];
                if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
                    ctx.Fail("a length of 0 or more", v);
                rope.ropeLength = v.get<double>();
            }
            rope.spider = Spider(r);
            if (r.contains("move") && rope.rail > 0) {
                auto sm = ctx.At("move");
                ctx.FailMessage("a rope on a rail moves with its handle: give no \"move\"");
            }
            // Needs `rope.anchor` to be filled in already, since Motion measures a circle's radius
            // from it.
            if (r.contains("move")) rope.move = Motion(r["move"], rope.anchor);
            lv.ropes.push_back(rope);
        });
        ForEachEntry(doc, "suspensions", "a list of suspension circles", "a suspension circle",
                     "{\"position\": [x, y]}", kSuspensionKeys, [&](const Json& r) {
            LevelSuspension ring;
            ring.position = PointAt(r, "position");
            // The defaults come from LevelSuspension (radius 0.6, rope length 1). Unlike on a
            // rope, a length of 0 is refused here.
            ring.radius = Number(r, "radius", ring.radius, 0);
            ring.ropeLength = Number(r, "ropeLength", ring.ropeLength, 0);
            ring.spider = Spider(r);
            lv.suspensions.push_back(ring);
        });
        lv.stars = Points(doc, "stars");
        // Counted after the points are read, so a malformed star is reported before a surplus one.
        if (lv.stars.size() > LevelFile::kMaxStars) {
            auto s = ctx.At("stars");
            ctx.FailMessage("expected at most " + std::to_string(LevelFile::kMaxStars) + " stars, got " +
                            std::to_string(lv.stars.size()));
        }
        lv.rubies = Points(doc, "rubies");
        const Json& objects = List(doc, "objects", "a list of scene objects");
        {
            auto s = ctx.At("objects");
            // Object adds the index to the path itself, so the loop must not add it too.
            for (size_t i = 0; i < objects.size(); ++i) lv.objects.push_back(Object(objects[i], i));
        }
        return lv;
    }
};

// `data` is left empty, which makes the result test false. An error without a path concerns the
// whole file and is given as "/".
LevelLoad Failed(const LoadError& e) {
    LevelLoad out;
    out.error = e.what();
    out.errorPath = e.path().empty() ? "/" : e.path();
    return out;
}

}  // namespace

// Worked out on each call, so a change of the override or of the template folder takes effect at
// once. An override is used exactly as given.
std::string LevelFile::Folder() {
    if (!FolderOverride().empty()) return FolderOverride();
    std::filesystem::path templates(TemplateLibrary::folder());
    return (templates.parent_path() / "levels").string();
}

void LevelFile::SetFolder(std::string folder) { FolderOverride() = std::move(folder); }

std::string LevelFile::PathOf(std::string_view name) { return Folder() + "/" + std::string(name) + ".json"; }

std::string LevelFile::NameOf(int level) {
    char name[16];
    // %03d pads but does not cut: 1000 gives "1000", a name that NumberInName no longer takes for
    // a number. The buffer holds any 32-bit int, sign included.
    std::snprintf(name, sizeof name, "%03d", level);
    return name;
}

LevelLoad LevelFile::FromJson(const Json& doc, const std::string& file) {
    try {
        Reader reader(file);
        LevelLoad out;
        // Assigned only when the whole document has passed, so a caller never gets a half-filled
        // level.
        out.data = reader.Level(doc);
        return out;
    } catch (const LoadError& e) {
        return Failed(e);
    }
}

// Failures to read or parse the file end here; faults in its content are caught in FromJson. The
// path doubles as the name that decides the expected level number.
LevelLoad LevelFile::Load(const std::string& path) {
    Json doc;
    try {
        doc = ReadJsonFile(path);
    } catch (const LoadError& e) {
        return Failed(e);
    }
    return FromJson(doc, path);
}

// `file` is only a label here and is not opened, but passing "007.json" still makes the text
// declare level 7.
LevelLoad LevelFile::Parse(const std::string& text, const std::string& file) {
    Json doc;
    try {
        doc = ParseJsonText(text, file);
    } catch (const LoadError& e) {
        return Failed(e);
    }
    return FromJson(doc, file);
}

}  // namespace snip
