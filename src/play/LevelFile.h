// `LevelFile`: reads one level file (data/levels/NNN.json, or bonus.json for the
// bonus stage; format in docs/levels.md) into a typed `LevelData`, checking every
// value on the way. A broken file gives one error line naming the file and the JSON
// path, e.g. `data/levels/003.json: at /ropes/1/anchor: expected [x, y], got 3`.
// Reading needs no scene, registry or physics (the level checker lints through it);
// `LevelBuilder` turns the data into objects.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace snip {

/// A point of the level, world units (x right, y up, origin at the view's centre).
struct LevelPoint {
    double x = 0, y = 0;
};

/// A spider on a rope (at its anchor end) or waiting on a ring.
struct LevelSpider {
    /// Climbing speed, world units per second.
    double speed = 0.4;
};

/// How a rope's anchor moves (a moving anchor): back and forth on a line, or round a
/// circle through the anchor's starting point.
struct LevelAnchorMotion {
    enum class Kind { None, Line, Circle };
    Kind kind = Kind::None;
    /// Line: the two ends (the anchor travels to `a` first, then back and forth).
    LevelPoint a, b;
    /// Circle: the centre; the radius and the starting angle are the anchor's.
    LevelPoint center;
    /// Line: world units/s (default 0.7). Circle: radians/s, positive counter-clockwise (default 1).
    double speed = 0;
};

/// A rope from its own anchor body to the candy.
struct LevelRope {
    /// The anchor's world position (for a rope on a rail: where its handle starts).
    LevelPoint anchor;
    /// 1-based index into `LevelData::rails` when the rope hangs from that rail's handle
    /// (the handle is then its anchor body); 0: its own fixed anchor.
    int rail = 0;
    /// World units; longer than the gap makes a slack rope (0: taut).
    double ropeLength = 0;
    /// The spider that climbs it, if any.
    std::optional<LevelSpider> spider;
    LevelAnchorMotion move;
};

/// A slide rail: a straight track with a handle that the player drags along it.
struct LevelRail {
    /// The rail's middle, world units.
    LevelPoint position;
    /// Degrees, counter-clockwise; the track runs along the rail's x axis.
    double rotation = 0;
    /// Where the handle starts, along the track from the middle (at most the slide's
    /// travel either way).
    double handle = 0;
};

/// A ring that hangs the candy on a new rope the first time it enters.
struct LevelSuspension {
    LevelPoint position;
    /// Trigger radius, world units.
    double radius = 0.6;
    /// Length of the rope it builds, world units.
    double ropeLength = 1.0;
    /// The spider waiting on it for its rope, if any.
    std::optional<LevelSpider> spider;
};

/// A further object of the level: a scene object as in docs/data-format.md (often a
/// template with overrides), placed under the level or under one of its objects.
struct LevelObject {
    /// Where the entry stands in the file, e.g. "/objects/2" (for build errors).
    std::string path;
    /// Path of the level object it is placed under, e.g. "Candy" or "Rope 1/chain 3"
    /// (empty: the level itself). Its position is then in that object's frame.
    std::string parent;
    /// The template it names (empty for an object written out in full).
    std::string templateName;
    /// The entry as a scene object, `position`, `rotation` and `scale` folded into its
    /// `transform` and `parent` taken out.
    std::shared_ptr<const nlohmann::json> object;
};

struct LevelData {
    /// The file it was read from, as named to the reader.
    std::string file;
    /// The level number (`level`); absent for the bonus stage.
    std::optional<int> level;
    /// The level's title, for people.
    std::string name;
    LevelPoint creature;
    LevelPoint candy;
    std::vector<LevelRail> rails;
    std::vector<LevelRope> ropes;
    std::vector<LevelSuspension> suspensions;
    /// At most three (the display has three icons).
    std::vector<LevelPoint> stars;
    std::vector<LevelPoint> rubies;
    std::vector<LevelObject> objects;
};

/// The outcome of reading a level file: the data, or the one error line.
struct LevelLoad {
    std::optional<LevelData> data;
    /// "FILE: at PATH: MESSAGE" when `data` is absent.
    std::string error;
    /// The JSON path of the error ("/" for the whole file).
    std::string errorPath;
    explicit operator bool() const { return data.has_value(); }
};

class LevelFile {
public:
    static constexpr int kMaxStars = 3;
    /// How far a rail's handle travels either way from the middle (the slide's `sliderLength`).
    static constexpr double kRailTravel = 1.95;

    /// The folder of the level files: set by SetFolder, else `levels` beside the
    /// template folder of the content (data/templates -> data/levels).
    static std::string Folder();
    static void SetFolder(std::string folder);
    /// Folder()/NAME.json for a level's file name without extension ("001", "bonus").
    static std::string PathOf(std::string_view name);
    /// The file name of level n without extension: 7 -> "007".
    static std::string NameOf(int level);

    /// Reads and checks a level file. A file named NNN.json must say `"level": NNN`.
    static LevelLoad Load(const std::string& path);
    /// Checks level JSON text; `file` names it in errors and decides the expected number.
    static LevelLoad Parse(const std::string& text, const std::string& file);
    /// Checks a parsed level.
    static LevelLoad FromJson(const nlohmann::json& doc, const std::string& file);
};

}  // namespace snip
