// `PhysicsSettings`: the game's physics layers, its layer collision matrix and the
// solver's step settings, read from the "physics" section of data/settings.json at
// start-up. Chain links sit on a layer that meets only the swipe cutter's.
#pragma once
#include <string>

#include "engine/data/CodecFwd.h"

namespace snip {

class PhysicsSettings {
public:
    /// The layers the rope pieces use (the settings name them "Rope", "Candy", "Cutter").
    static constexpr int kRopeLayer = 8;
    static constexpr int kCandyLayer = 9;
    static constexpr int kCutterLayer = 10;

    /// Applies a "physics" section:
    ///   {"layerNames": {"8": "Rope", ...},
    ///    "ignore": [[8, "*"], ["Cutter", "*"]],   pairs that never meet ("*": every layer)
    ///    "collide": [[8, 10]],                    pairs that meet again, applied after "ignore"
    ///    "pointerIgnore": ["Cutter", "Rope"],      layers whose colliders never take a press
    ///                                             (besides 2, "Ignore Raycast")
    ///    "step": {"subSteps": 2, "velocityIterations": 4, "positionIterations": 2},
    ///    "hangingStep": {"subSteps": 4, "velocityIterations": 8, "positionIterations": 3}}
    /// ("hangingStep": while a heavy body hangs from chains alone, see Physics2D.)
    /// Every key is optional. Layers are numbers 0..31 or names from "layerNames".
    /// Throws LoadError naming `file` and the JSON path on bad content.
    static void Apply(const Json& physics, const std::string& file);
    /// Apply of the "physics" section of the game's settings; nothing when it is absent.
    /// Logs the error and returns false on bad content.
    static bool ApplyFromSettings();

    /// The layer's name from the last Apply, or "" when it has none.
    static std::string LayerName(int layer);
    /// The layer of that name, or -1.
    static int LayerFromName(const std::string& name);
};

}  // namespace snip
