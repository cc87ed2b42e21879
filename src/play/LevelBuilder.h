// `LevelBuilder`: makes the objects of one level from its `LevelData` under the
// level's placeholder in the level scene, when the level is activated. In order:
// an anchor per rope, the suspension circles, the ropes (each built link by link
// from the ChainLink template in a chain holder drawn by its UseLineRenderer), the
// candy with one candy joint per rope, the creature, the stars, the rubies, then the
// level's further objects (templates with overrides, placed under the level or one
// of its objects). Ids the further objects may refer to: "candy", "anchor1"...
#pragma once
#include "engine/data/CodecFwd.h"
#include "play/LevelFile.h"

namespace snip {

class Scene;
class Transform;

class LevelBuilder {
public:
    static constexpr const char* kChainTemplate = "ChainLink";
    /// Links fit per gap before they are scaled up instead of added.
    static constexpr int kMaxLinks = 25;

    /// Builds the level's objects as children of `level` (an object that is not
    /// active yet: they come alive when it is activated). Throws LoadError naming the
    /// level file and JSON path; on error nothing of the level is left under `level`.
    static void Build(Scene& scene, const LevelData& data, Transform* level);

    /// The generated objects (everything but the further objects) as scene-file
    /// objects, given the drawn width of one chain link (world units).
    static Json Objects(const LevelData& data, float linkLength);
    /// The drawn width of the chain template at scale 1, world units (measured on a
    /// copy built into `scene` and removed again).
    static float LinkLength(Scene& scene);
};

}  // namespace snip
