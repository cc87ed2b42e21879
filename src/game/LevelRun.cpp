/*
 * Turns a level and a mode into the static flags and stored values the game reads, by way of hooks
 * on HeadlessRunner. Install leaves the whole selection to a before-start hook, while InstallMode
 * sets the flags at once and leaves only the ruby balance to its hook. Both add a summary hook
 * that asks PlayedMode at that moment, so the flags in HomeController, not the mode passed in,
 * decide which progress is reported.
 */
#include "game/LevelRun.h"

#include <filesystem>

#include "engine/app/HeadlessRunner.h"
#include "engine/app/Paths.h"
#include "play/LevelFile.h"
#include "engine/data/Codec.h"
#include "framework/CPlayerPrefs.h"
#include "play/HomeController.h"
#include "play/LevelController.h"
#include "play/StoreManager.h"

namespace snip {

// Inside the class the plain name LevelFile means this function, so the class of that name needs
// its snip:: prefix.
std::string LevelRun::LevelFile(int level) {
    // Asked before the content is loaded, so from the content folder rather than LevelFile::Folder().
    return (Paths::content.empty() ? std::string("data") : Paths::content) + "/levels/" +
           snip::LevelFile::NameOf(level) + ".json";
}

bool LevelRun::Exists(int level) {
    std::error_code ec;
    // The range is tested first, so level 0 or 101 never reaches the disk. The error code makes a
    // failed lookup count as false instead of throwing.
    return level >= 1 && level <= kMaxLevel && std::filesystem::is_regular_file(LevelFile(level), ec);
}

std::optional<LevelRun::Mode> LevelRun::ParseMode(const std::string& word) {
    if (word == "normal") return Mode::Normal;
    if (word == "time") return Mode::Time;
    return std::nullopt;
}

void LevelRun::SelectMode(Mode mode) {
    HomeController::easySelect = mode == Mode::Normal;
    HomeController::timeSelect = mode == Mode::Time;
}

void LevelRun::SelectLevel(int level, Mode mode) {
    SelectMode(mode);
    StoreManager::LoadRubbies();
    if (mode == Mode::Normal)
        LevelController::SetCurrentLevel(level);
    else
        LevelController::SetCurrentLevelTime(level);
}

void LevelRun::AddProgress(Mode mode, nlohmann::json& summary) {
    CPlayerPrefs::Save();
    bool time = mode == Mode::Time;
    summary["mode"] = time ? "time" : "normal";
    summary["current_level"] = time ? LevelController::GetCurrentLevelTime() : LevelController::GetCurrentLevel();
    summary["unlocked_level"] = time ? LevelController::GetUnlockLevelTime() : LevelController::GetUnlockLevel();
    summary["total_stars"] = time ? LevelController::GetTotalStarTime() : LevelController::GetTotalStar();
    summary["rubbies"] = StoreManager::rubbies;
}

// Reads only timeSelect, so the answer is Normal even while neither flag is set.
LevelRun::Mode LevelRun::PlayedMode() { return HomeController::timeSelect ? Mode::Time : Mode::Normal; }

void LevelRun::Install(HeadlessOptions& options, int level, Mode mode) {
    if (options.scene.empty()) options.scene = "Level";
    // Level and mode are captured by value, since the hook runs after this call has returned.
    HeadlessRunner::beforeStart().push_back([level, mode](Application&) { SelectLevel(level, mode); });
    HeadlessRunner::summaryFields().push_back([](nlohmann::json& s) { AddProgress(PlayedMode(), s); });
}

void LevelRun::InstallMode(HeadlessOptions& options, Mode mode) {
    if (options.scene.empty()) return;  // a run from the first scene picks its mode on the home screen
    SelectMode(mode);
    HeadlessRunner::beforeStart().push_back([](Application&) { StoreManager::LoadRubbies(); });
    // The home screen may switch the mode during the run: report the one in play at the end.
    HeadlessRunner::summaryFields().push_back([](nlohmann::json& s) { AddProgress(PlayedMode(), s); });
}

}  // namespace snip
