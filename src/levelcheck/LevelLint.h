// The level checker's reading of a level file (data/levels/NNN.json, bonus.json)
// and the authoring rules that need no physics: creature, candy and three stars
// present, one anchor per rope, rope and ring lengths (spider ropes long enough
// to be beaten), play zones clear of the
// HUD, the banner and the phone's edge swipe, cut limits off. The rules on the
// level's objects as built (spikes, dust trails, floats) are in ObjectLint.h.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace snip::check {

struct RopeLayout {
    Vec2 anchor;
    float ropeLength = 0;  // 0: taut
    bool spider = false;   // a spider climbs it
};

struct RingLayout {
    Vec2 position;
    float radius = 0.6f;
    float ropeLength = 1.0f;
    bool spider = false;  // a spider waits on it
};

struct LevelLayout {
    std::string file;
    int number = 0;  // 0 for the bonus stage
    std::string name;
    Vec2 creature, candy;
    std::vector<RopeLayout> ropes;
    std::vector<RingLayout> rings;
    std::vector<Vec2> stars, rubies;
    /// Templates the further objects name, for the rules on objects.
    std::vector<std::string> objectTemplates;

    /// Where the candy is eaten: the creature's mouth.
    Vec2 Mouth() const { return {creature.x, creature.y + 0.35f}; }
};

/// Reads a level file through the game's own reader (LevelFile). A file that does not
/// read gives nothing and `error` says which file and JSON path was wrong.
std::optional<LevelLayout> ReadLevel(const std::string& path, std::string& error);

/// The rules of level authoring that need no simulation; one finding per fault.
std::vector<std::string> Lint(const LevelLayout& level);

/// A point as the findings write it: "(x.xx, y.yy)".
std::string PointText(Vec2 p);

}  // namespace snip::check
