/*
 * Checks the order and completeness of the list that StartupKeys returns for a first scene and a
 * start level. Each case fixes the keys that must lead the list; the rest may come in any order,
 * but must hold each scene and progress key once and nothing more.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "framework/CUtils.h"
#include "game/GameSetup.h"
#include "play/LevelController.h"

namespace snip {
namespace {

// Returns -1 for a missing key, so 0 or more means present.
long Position(const std::vector<std::string>& keys, const std::string& key) {
    auto it = std::find(keys.begin(), keys.end(), key);
    return it == keys.end() ? -1 : it - keys.begin();
}

// Every key the game writes on its way through the menus is derived ahead, the first
// scene's and the start level's first, each once.
TEST(StartupKeys, FirstSceneAndStartLevelFirstEveryKeyOnce) {
    const std::vector<std::string> scenes{"First", "SelectLevel", "Level", "Home"};
    const std::string enter = CUtils::kEnterScenePrefix;
    const size_t progress = LevelController::ProgressKeys().size();
    struct Case {
        std::string first;
        int level;
        std::vector<std::string> leading;
    };
    const Case cases[] = {
        {"First", 0, {enter + "First", CUtils::kInitGameKey}},
        {"Level", 42, {enter + "Level", LevelController::NumStarKey(42), LevelController::NumStarKeyTime(42), CUtils::kInitGameKey}},
        {"Level", 101, {enter + "Level", CUtils::kInitGameKey}},  // past the records: no level of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " " + std::to_string(c.level));
        std::vector<std::string> keys = StartupKeys(scenes, c.first, c.level);
        ASSERT_GE(keys.size(), c.leading.size());
        EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + static_cast<long>(c.leading.size())), c.leading);
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "no key twice";
        // One key per scene, the progress keys and kInitGameKey. The total is the same with level
        // 42, so its two star keys must already be among the progress keys and only move to the
        // front.
        EXPECT_EQ(keys.size(), progress + scenes.size() + 1);
        for (const std::string& s : scenes) EXPECT_GE(Position(keys, enter + s), 0) << s;
        for (const std::string& k : LevelController::ProgressKeys()) EXPECT_GE(Position(keys, k), 0) << k;
    }
}

}  // namespace
}  // namespace snip
