// The level checker: plays every level file headless from its stored scripts and
// proves what the level plan asks of a level before it ships: the lint, that
// doing nothing does not win, that the 3-star script wins in both modes in time,
// that every star and ruby is reachable in a winning run, that each action has a
// window of time (and room for the finger) to work in, that every run ends and
// that a replay repeats exactly; then the page totals and star gates over all
// levels. One report per level; any failure makes the level unfit to ship.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/InputScript.h"
#include "levelcheck/LevelLint.h"
#include "levelcheck/LevelSim.h"

namespace snip::check {

struct CheckConfig {
    std::string levelsDir;     // data/levels
    std::string solutionsDir;  // data/solutions
    uint32_t seed = 1;
    int jobs = 1;
};

/// A level of the set: its file and how it is played.
struct LevelEntry {
    LevelId id;
    std::string file;
};

/// The timing window of one action: how far it may move earlier and later (seconds)
/// with the 3-star result unchanged, up to the search's reach.
struct Window {
    int action = 0;  // 1-based, in script order
    double early = 0, late = 0;
};

struct LevelReport {
    LevelId id;
    std::string name;
    int stars = 0;            // the 3-star script's stars in normal mode
    double winSeconds = -1;   // when its candy reaches the mouth
    int rubies = 0;           // rubies taken by the level's winning scripts
    int rubiesInLevel = 0;
    int floorStars = 0;       // fewest stars of any winning run seen (the 1-star path)
    std::vector<Window> windows;
    std::vector<std::string> failures;
    std::vector<std::string> notes;
    long long frames = 0;     // simulated
    double seconds = 0;       // wall time spent

    bool ok() const { return failures.empty(); }
    nlohmann::json ToJson() const;
    static LevelReport FromJson(const nlohmann::json& j);
};

/// The level files of a folder in play order: 001.json, 002.json, ..., then bonus.json.
std::vector<LevelEntry> FindLevels(const std::string& levelsDir);

/// Countdown of the time mode for a level (the bonus stage plays under page 1's).
double Countdown(const LevelId& id);
/// The window every action of the 3-star script needs, each way (seconds).
double RequiredWindow(const LevelId& id);

/// Stored scripts: NNN.txt (3 stars), NNN.ruby.txt, NNN.ruby2.txt, ... (one per ruby the
/// 3-star script misses). Missing files give nothing.
std::string SolutionPath(const std::string& dir, const LevelId& id, const std::string& suffix = "");

/// Runs every check of one level; `script` stands in for the stored 3-star script
/// when given (the solver tries its candidates so).
LevelReport CheckLevel(const LevelEntry& level, const CheckConfig& config, const InputScript* script = nullptr);

/// Findings over the whole set: page ruby totals and the star gates.
std::vector<std::string> CheckTotals(const std::vector<LevelReport>& reports, std::vector<std::string>& notes);

/// One table row per level, then the totals; `seconds` is the wall time of the whole check.
std::string FormatTable(const std::vector<LevelReport>& reports, const std::vector<std::string>& totals,
                        const std::vector<std::string>& totalNotes);

// Script edits the checks are made of (also used by the solver).
/// The script with gesture `index` started `dt` seconds later (earlier when negative; never before 0).
InputScript ShiftGesture(const InputScript& s, size_t index, double dt);
/// The script with every gesture moved by `dt`.
InputScript ShiftAll(const InputScript& s, double dt);
/// The human-paced replay of a script: its first action after the reading time (3 s),
/// moved by whole cycles of the level's lightning bands (`periods`, seconds of one on
/// and one off phase) when it has any; with the seconds a person needs beyond it.
std::pair<InputScript, double> HumanPaced(const InputScript& s, const std::vector<float>& periods);
/// Every swipe replayed at `speed` units per second (same line, same start).
InputScript SwipesAtSpeed(const InputScript& s, double speed);

}  // namespace snip::check
