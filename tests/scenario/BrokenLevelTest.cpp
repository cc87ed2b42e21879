// The program headless on a broken level file: one error line naming the file and
// JSON path, the level is not started, the ok dialog shows, and the run ends normally.
#include <gtest/gtest.h>

#include "play/LevelFixture.h"
#include "support/RunProgram.h"

namespace snip {
namespace {

TEST(BrokenLevel, OneErrorLineAndNoStartedLevel) {
    test::TempContent content("broken_level_run");
    content.WriteLevel("002", R"({"level": 2, "creature": [0, -3.4], "candy": [0, 2],
                                  "ropes": [{"anchor": [-1.3, 3.6]}, {"anchor": 3}]})");
    auto run = test::RunProgram({"--headless", "--content", content.dir(), "--level", "2", "--frames", "120",
                                 "--input", std::string(SNIP_SOURCE_DIR) + "/data/solutions/002.txt", "--data-dir",
                                 content.dir() + "/save"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    std::vector<nlohmann::json> errors;
    for (auto& line : run.Named("log"))
        if (line["level"] == "error") errors.push_back(line);
    ASSERT_EQ(errors.size(), 1u) << run.out;
    EXPECT_EQ(errors[0]["message"], content.LevelPath("002") + ": at /ropes/1/anchor: expected [x, y], got 3");
    EXPECT_EQ(run.Named("level_unavailable").size(), 1u) << run.out;
    auto shown = run.Named("dialog_shown");
    ASSERT_EQ(shown.size(), 1u) << run.out;
    EXPECT_EQ(shown[0]["type"], "Ok");
    EXPECT_TRUE(run.Named("cut").empty()) << run.out;
    EXPECT_TRUE(run.Named("level_won").empty());
    EXPECT_TRUE(run.Named("level_lost").empty());
    EXPECT_EQ(run.Summary()["unlocked_level"], 1);
}

TEST(BrokenLevel, WatchNeedsALevel) {
    auto run = test::RunProgram({"--headless", "--watch"});
    EXPECT_EQ(run.exitCode, 64);
}

}  // namespace
}  // namespace snip
