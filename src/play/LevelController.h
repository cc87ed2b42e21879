// `LevelController`: static accessors over the player's progress in each mode (normal
// and time): the level being played, the highest unlocked level, the best stars per
// level and their total. It keeps no state: every call reads or writes CPlayerPrefs.
// The level play controller writes the records; level selection and leaderboards read them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace snip {

class LevelController {
public:
    static constexpr const char* kUnlockLevel = "unlocked_level";
    static constexpr const char* kUnlockLevelTime = "unlocked_level_time";
    static constexpr const char* kTotalStar = "total_star";
    static constexpr const char* kTotalStarTime = "total_star_time";
    /// Per-level best stars: the prefix directly followed by the decimal level number
    /// ("num_star_level_12", "num_star_level_time12").
    static constexpr const char* kNumStarPrefix = "num_star_level_";
    static constexpr const char* kNumStarPrefixTime = "num_star_level_time";
    /// Levels of each mode.
    static constexpr std::int32_t kLevelsPerMode = 100;

    /// The per-level keys of the two modes.
    static std::string NumStarKey(std::int32_t level);
    static std::string NumStarKeyTime(std::int32_t level);
    /// Every progress key of both modes: current and unlocked level, total and per-level
    /// stars; with `firstLevel` (1-based) that level's star keys come first.
    static std::vector<std::string> ProgressKeys(std::int32_t firstLevel = 0);

    // Normal mode. Levels are 1-based; stars 0..3 (not enforced: values come back as stored).

    /// "current_level", 1 when absent.
    static std::int32_t GetCurrentLevel();
    static void SetCurrentLevel(std::int32_t level);
    /// "unlocked_level", 1 when absent: levels 1 to this value are open.
    static std::int32_t GetUnlockLevel();
    static void SetUnlockLevel(std::int32_t level);
    /// The best stars of `level`, `defaultStar` when none are stored.
    static std::int32_t GetNumStar(std::int32_t level, std::int32_t defaultStar);
    /// Stores the larger of `value` and the stored best (0 when absent): never lowers it.
    static void SetNumStar(std::int32_t level, std::int32_t value);
    /// "total_star", 0 when absent.
    static std::int32_t GetTotalStar();
    static void SetTotalStar(std::int32_t value);

    // Time mode: the same on the time-mode keys.

    static std::int32_t GetCurrentLevelTime();
    static void SetCurrentLevelTime(std::int32_t level);
    static std::int32_t GetUnlockLevelTime();
    static void SetUnlockLevelTime(std::int32_t level);
    static std::int32_t GetNumStarTime(std::int32_t level, std::int32_t defaultStar);
    static void SetNumStarTime(std::int32_t level, std::int32_t value);
    static std::int32_t GetTotalStarTime();
    static void SetTotalStarTime(std::int32_t value);
};

}  // namespace snip
