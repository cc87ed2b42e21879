// `LevelRun`: the headless program's `--level N --mode normal|time` runs (and
// `--mode` alone with `--scene NAME`). Before
// the first scene loads it selects the mode and the current level the way the home
// screen and a level button would, and starts in the "Level" scene; the summary
// line then adds the played mode's progress as stored (current_level,
// unlocked_level, total_stars). The level scene itself reports level_won,
// level_lost and status changes as run events.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace snip {

struct HeadlessOptions;

class LevelRun {
public:
    enum class Mode { Normal, Time };
    /// Each mode has at most this many levels.
    static constexpr int kMaxLevel = 100;

    /// The level file of `level` in the content folder (levels/NNN.json).
    static std::string LevelFile(int level);
    /// Whether the game has level `level` (its level file exists).
    static bool Exists(int level);

    /// "normal" or "time"; nothing for any other word.
    static std::optional<Mode> ParseMode(const std::string& word);

    /// Installs the runner hooks for a run of `level` (1-based) in `mode` and sets the
    /// first scene to "Level" unless `options` already names one.
    static void Install(HeadlessOptions& options, int level, Mode mode);

    /// `--mode` with `--scene NAME` and no level: sets the mode flags now, as the home
    /// screen's mode buttons would, loads the ruby balance before the first scene and
    /// adds the mode's progress to the summary, so that a selection screen or the store
    /// runs on its own. Without a named scene it does nothing.
    static void InstallMode(HeadlessOptions& options, Mode mode);
    /// Sets exactly one mode flag.
    static void SelectMode(Mode mode);

    /// The home screen's and the level button's part: sets exactly one mode flag, loads
    /// the stored ruby balance and stores `level` as the mode's current level.
    static void SelectLevel(int level, Mode mode);
    /// The mode the flags say is being played.
    static Mode PlayedMode();
    /// Saves the preferences and adds the mode's stored progress to `summary`.
    static void AddProgress(Mode mode, nlohmann::json& summary);
};

}  // namespace snip
