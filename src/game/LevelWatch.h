// `LevelWatch`: the authoring loop of `snipsnack --level N --watch`. While the level
// scene is open, the files its levels were built from are read again a few times a
// second; when one reads differently from the text the level was built from, the
// level scene is loaded again, which builds the level afresh from the new file. A
// broken edit shows its error (and its dialog) and the next save is picked up the same way.
#pragma once

namespace snip {

class Application;

class LevelWatch {
public:
    /// Seconds of wall time between two looks at the files.
    static constexpr float kInterval = 0.25f;
    /// Adds the watch to the application's after-update hooks.
    static void Install(Application& app);
    /// Looks once: true when a level file changed and the scene reload was requested.
    static bool Check(Application& app);
};

}  // namespace snip
