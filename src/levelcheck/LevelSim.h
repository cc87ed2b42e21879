// `LevelSim`: plays one level in this process, headless, at 1/60 s per frame, from
// an input script, the way `snipsnack --headless --level N --input SCRIPT` does:
// a fresh save in memory, a fresh Application, the mode chosen as the home screen
// does it, script times counted from the level scene's load. The level checker and
// the solver run thousands of these; each run stops as soon as its result is known.
//
// The engine keeps process-wide state (behaviour instances, mode flags, the clock,
// the random generator), so runs in one process go one after another; parallel
// checking forks worker processes (Workers.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/InputScript.h"
#include "engine/core/Math.h"
#include "game/LevelRun.h"
#include "levelcheck/ObjectLint.h"

namespace snip::check {

/// One simulated frame, seconds: the game's fixed step.
inline constexpr double kFrame = 1.0 / 60.0;

/// A level to play: `number` as a level of the normal set, or the bonus stage
/// played in place of `number` (it is recorded as that level).
struct LevelId {
    int number = 1;
    bool bonus = false;
    /// The folder its file is played from; empty: the content's levels folder.
    std::string folder;
    std::string Label() const;
};

struct SimOptions {
    LevelRun::Mode mode = LevelRun::Mode::Normal;
    uint32_t seed = 1;
    /// Hard cap on the run, frames.
    int maxFrames = 60 * 40;
    /// Stop when the candy reaches the mouth (the stars are final then); otherwise
    /// run on to the level_won event, 2 s later.
    bool stopAtComplete = true;
    /// Seconds after the last gesture (or after the candy last hung from a rope, if later:
    /// a ring's rope, a spider's steal) by which a run whose candy hangs from no rope
    /// must have ended; a run still going then stops and counts as hung. 0: off.
    double endWithin = 3.0;
    /// Track how close the candy comes to this point (the creature's mouth), if set.
    bool trackTarget = false;
    Vec2 target;
    /// Note the candy's place every this many frames (0: never).
    int traceEvery = 0;
    /// Keep the run's event log (frame, event and fields per line).
    bool recordLog = false;
};

/// A chain link as the level starts: its rope (chain holder name) and place.
struct LinkPose {
    std::string rope;
    int index = 0;  // 1-based from the anchor
    Vec2 position;
};

struct RunResult {
    enum class Outcome { Won, Lost, Running };
    Outcome outcome = Outcome::Running;
    /// Stars collected in the played mode when the run stopped (at the meal when won).
    int stars = 0;
    int rubies = 0;
    /// Which stars and rubies the candy touched, by object name ("Star 2", "Ruby 1").
    std::vector<std::string> starsTaken, rubiesTaken;
    /// Seconds from the load to the candy reaching the mouth, or to the loss; -1 if neither.
    double completeTime = -1;
    double lostTime = -1;
    /// Ropes cut, by chain holder name, in order.
    std::vector<std::string> cuts;
    /// Still playing `endWithin` s after the last gesture with no rope holding the candy.
    bool hung = false;
    int frames = 0;
    /// Closest the candy came to SimOptions::target (world units).
    double minTargetDistance = 1e9;
    /// The candy's place over time when traced: seconds, x, y.
    struct Sample {
        double t;
        Vec2 p;
    };
    std::vector<Sample> trace;
    /// Error lines logged during the run (the first few).
    std::vector<std::string> errors;
    std::string log;

    bool ThreeStarWin() const { return outcome == Outcome::Won && stars == 3; }
    bool won() const { return outcome == Outcome::Won; }
};

class LevelSim {
public:
    /// Once per process: registers the types and points at the content folder.
    static void Init(const std::string& contentFolder);
    static const std::string& content();

    static RunResult Run(const LevelId& level, const InputScript& script, const SimOptions& options);

    /// The level after `settle` seconds without input: every chain link, and the ropes' count.
    static std::vector<LinkPose> Links(const LevelId& level, double settle = 0.0);

    /// Where the level's tap targets (bubbles) are at the start.
    static std::vector<Vec2> TapTargets(const LevelId& level);

    /// The level's spikes, dust trails and floats as built, after its first frame.
    static LevelObjectsInfo Objects(const LevelId& level);

    /// Frames simulated by this process so far (for throughput figures).
    static long long FramesRun();
};

}  // namespace snip::check
