// The whole road of one level through the program, headless, from the first scene:
// home screen, a mode, level 1 won with its solution, "next", and back on the level
// selection with level 2 open. Once per mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/RunProgram.h"

namespace snip {
namespace {

std::string FreshDataDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("snip_menu_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

TEST(MenuRoadScenario, FromTheFirstSceneToLevelTwoOpenInEitherMode) {
    struct Case {
        const char* mode;
        const char* selection;  // the selection scene the home screen opens
    };
    for (Case c : {Case{"normal", "SelectLevel"}, Case{"time", "SelectLevel Time"}}) {
        SCOPED_TRACE(c.mode);
        auto run = test::RunProgram({"--headless", "--frames", "720", "--scene", "First", "--input",
                                     std::string(SNIP_SOURCE_DIR) + "/data/scripts/menu_" + c.mode + ".txt",
                                     "--data-dir", FreshDataDir(c.mode)});
        ASSERT_EQ(run.exitCode, 0) << run.out;
        std::vector<std::string> scenes;
        for (auto& e : run.Named("scene_loaded")) scenes.push_back(e["scene"]);
        EXPECT_EQ(scenes, (std::vector<std::string>{"First", "Home", c.selection, "Level", "SelectLevel"})) << run.out;

        auto won = run.Named("level_won");
        ASSERT_EQ(won.size(), 1u) << run.out;
        EXPECT_EQ(won[0]["level"], 1);
        EXPECT_EQ(won[0]["mode"], c.mode);
        EXPECT_EQ(won[0]["stars"], 3);

        auto shown = run.Named("level_select");
        ASSERT_EQ(shown.size(), 2u) << run.out;
        EXPECT_EQ(shown[0]["unlocked_level"], 1);
        EXPECT_EQ(shown[0]["total_stars"], 0);
        EXPECT_EQ(shown[1]["mode"], c.mode) << "the selection shows the mode that was played";
        EXPECT_EQ(shown[1]["unlocked_level"], 2);
        EXPECT_EQ(shown[1]["total_stars"], 3);
        EXPECT_EQ(shown[1]["page"], 0);

        auto summary = run.Summary();
        EXPECT_EQ(summary["scene"], "SelectLevel");
        EXPECT_EQ(summary["errors"], 0) << run.out;
    }
}

}  // namespace
}  // namespace snip
