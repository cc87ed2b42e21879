// The program headless in the first scene: it loads with its persistent object,
// and a tap on its button fades over to another scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace snip {
namespace {

TEST(FirstSceneScenario, LoadsAndATapGoesToTheNextScene) {
    auto run = test::RunProgram({"--headless", "--frames", "120", "--scene", "First", "--input",
                                 std::string(SNIP_SOURCE_DIR) + "/data/scripts/first_play.txt", "--data-dir",
                                 test::FreshDir("snip_first")});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto loaded = run.Named("scene_loaded");
    ASSERT_EQ(loaded.size(), 2u) << run.out;
    EXPECT_EQ(loaded[0]["scene"], "First");
    EXPECT_EQ(loaded[0]["index"], 0);
    EXPECT_EQ(loaded[1]["scene"], "Home");
    // The tap lands at 0.5 s; the fade-out lasts 0.37 s of game time.
    EXPECT_GE(loaded[1]["t"].get<double>(), 0.5 + 0.37 - 0.02) << run.out;
    auto sounds = run.Named("sound");
    ASSERT_FALSE(sounds.empty()) << run.out;
    EXPECT_EQ(sounds[0]["clip"], "button") << "the button's click";
    auto summary = run.Summary();
    EXPECT_EQ(summary["scene"], "Home");
    EXPECT_EQ(summary["errors"], 0) << run.out;
}

TEST(FirstSceneScenario, WithoutATapItStaysInTheFirstScene) {
    auto run = test::RunProgram(
        {"--headless", "--frames", "60", "--scene", "First", "--data-dir", test::FreshDir("snip_first")});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.Named("scene_loaded").size(), 1u) << run.out;
    EXPECT_EQ(run.Summary()["scene"], "First");
    EXPECT_EQ(run.Summary()["errors"], 0) << run.out;
}

}  // namespace
}  // namespace snip
