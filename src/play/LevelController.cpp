/*
 * Maps each progress value to one integer preference, so a getter is a single read with a default
 * and most setters are a plain overwrite. The per-level star setters differ: they go through
 * RaiseBest, which reads before it writes. Totals and unlock levels are not derived from the
 * per-level records here, so a caller that changes one must update the other itself.
 */
#include "play/LevelController.h"

#include <algorithm>

#include "framework/CPlayerPrefs.h"
#include "play/PrefKeys.h"

namespace snip {
namespace {

// With 2 stored, a value of 1 writes 2 back and a value of 3 writes 3. A missing key counts as 0,
// so a negative value stores 0.
void RaiseBest(const std::string& key, std::int32_t value) {
    CPlayerPrefs::SetInt(key, std::max(value, CPlayerPrefs::GetInt(key, 0)));
}

}  // namespace

std::string LevelController::NumStarKey(std::int32_t level) { return kNumStarPrefix + std::to_string(level); }
// The time prefix has no trailing underscore, yet the two modes cannot collide: after
// "num_star_level_" a normal key goes on with the number, a time key with "time".
std::string LevelController::NumStarKeyTime(std::int32_t level) { return kNumStarPrefixTime + std::to_string(level); }

std::vector<std::string> LevelController::ProgressKeys(std::int32_t firstLevel) {
    std::vector<std::string> keys;
    // Outside 1 to 100, the default 0 included, no pair is put in front and the order is simply
    // the six fixed keys, then levels 1 to 100.
    bool first = firstLevel >= 1 && firstLevel <= kLevelsPerMode;
    if (first) keys = {NumStarKey(firstLevel), NumStarKeyTime(firstLevel)};
    keys.insert(keys.end(), {PrefKeys::CURRENT_LEVEL, kUnlockLevel, kTotalStar, PrefKeys::CURRENT_LEVEL_TIME,
                             kUnlockLevelTime, kTotalStarTime});
    for (std::int32_t level = 1; level <= kLevelsPerMode; ++level) {
        // Skips the pair already placed in front, so no key appears twice: the list has 206
        // entries either way.
        if (first && level == firstLevel) continue;
        keys.push_back(NumStarKey(level));
        keys.push_back(NumStarKeyTime(level));
    }
    return keys;
}

std::int32_t LevelController::GetCurrentLevel() { return CPlayerPrefs::GetInt(PrefKeys::CURRENT_LEVEL, 1); }
void LevelController::SetCurrentLevel(std::int32_t level) { CPlayerPrefs::SetInt(PrefKeys::CURRENT_LEVEL, level); }
std::int32_t LevelController::GetUnlockLevel() { return CPlayerPrefs::GetInt(kUnlockLevel, 1); }
void LevelController::SetUnlockLevel(std::int32_t level) { CPlayerPrefs::SetInt(kUnlockLevel, level); }
std::int32_t LevelController::GetNumStar(std::int32_t level, std::int32_t defaultStar) {
    return CPlayerPrefs::GetInt(NumStarKey(level), defaultStar);
}
void LevelController::SetNumStar(std::int32_t level, std::int32_t value) { RaiseBest(NumStarKey(level), value); }
std::int32_t LevelController::GetTotalStar() { return CPlayerPrefs::GetInt(kTotalStar, 0); }
void LevelController::SetTotalStar(std::int32_t value) { CPlayerPrefs::SetInt(kTotalStar, value); }

std::int32_t LevelController::GetCurrentLevelTime() { return CPlayerPrefs::GetInt(PrefKeys::CURRENT_LEVEL_TIME, 1); }
void LevelController::SetCurrentLevelTime(std::int32_t level) {
    CPlayerPrefs::SetInt(PrefKeys::CURRENT_LEVEL_TIME, level);
}
std::int32_t LevelController::GetUnlockLevelTime() { return CPlayerPrefs::GetInt(kUnlockLevelTime, 1); }
void LevelController::SetUnlockLevelTime(std::int32_t level) { CPlayerPrefs::SetInt(kUnlockLevelTime, level); }
std::int32_t LevelController::GetNumStarTime(std::int32_t level, std::int32_t defaultStar) {
    return CPlayerPrefs::GetInt(NumStarKeyTime(level), defaultStar);
}
void LevelController::SetNumStarTime(std::int32_t level, std::int32_t value) {
    RaiseBest(NumStarKeyTime(level), value);
}
std::int32_t LevelController::GetTotalStarTime() { return CPlayerPrefs::GetInt(kTotalStarTime, 0); }
void LevelController::SetTotalStarTime(std::int32_t value) { CPlayerPrefs::SetInt(kTotalStarTime, value); }

}  // namespace snip
