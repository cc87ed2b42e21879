// The program headless on the level scene: every solution script wins its level
// with three stars, the progress is stored across runs, and doing nothing does not win.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace snip {
namespace {

// Runs the program on single levels and checks wins, stars and stored progress through its events
// and summary. Solution gives the input script for a level, padding the number to three digits, so
// level 1 reads data/solutions/001.txt. Tests pass a data folder with every run, because progress
// is kept there: separate folders isolate runs, and a shared one carries progress over.
std::string Solution(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.txt", level);
    return std::string(SNIP_SOURCE_DIR) + "/data/solutions/" + name;
}

TEST(LevelSolutions, EachScriptWinsItsLevelWithThreeStars) {
    for (int level = 1; level <= 5; ++level) {
        auto run = test::RunProgram({"--headless", "--level", std::to_string(level), "--mode", "normal", "--input",
                                     Solution(level), "--frames", "600", "--data-dir",
                                     test::FreshDir("level_" + std::to_string(level))});
        ASSERT_EQ(run.exitCode, 0) << run.out;
        auto won = run.Named("level_won");
        ASSERT_EQ(won.size(), 1u) << "level " << level << "\n" << run.out;
        EXPECT_EQ(won[0]["level"], level);
        EXPECT_EQ(won[0]["stars"], 3) << "level " << level;
        EXPECT_TRUE(run.Named("level_lost").empty()) << run.out;
        EXPECT_EQ(run.Summary()["errors"], 0) << run.out;
        // Each level has its own folder, so level 5 is won without 1 to 4 being won there first,
        // and must still report 6.
        EXPECT_EQ(run.Summary()["unlocked_level"], level + 1);
    }
}

TEST(LevelSolutions, LevelOneProgressIsStoredAcrossRuns) {
    // Taken once and handed to both runs; a folder of its own for the second run would leave it
    // nothing to read back.
    std::string dir = test::FreshDir("level_progress");
    auto first = test::RunProgram({"--headless", "--level", "1", "--mode", "normal", "--input", Solution(1),
                                   "--frames", "900", "--data-dir", dir});
    ASSERT_EQ(first.Named("level_won").size(), 1u) << first.out;
    EXPECT_EQ(first.Summary()["unlocked_level"], 2);
    EXPECT_EQ(first.Summary()["total_stars"], 3);
    // No input and only 5 frames: this run wins nothing itself, so the 2 and the 3 below must come
    // from what the first run stored.
    auto second = test::RunProgram({"--headless", "--level", "1", "--mode", "normal", "--frames", "5", "--data-dir", dir});
    EXPECT_EQ(second.Summary()["unlocked_level"], 2) << second.out;
    EXPECT_EQ(second.Summary()["total_stars"], 3);
    EXPECT_EQ(second.Summary()["current_level"], 1);
}

TEST(LevelSolutions, CuttingNothingDoesNotWinAndLogsNoError) {
    auto run = test::RunProgram({"--headless", "--level", "1", "--mode", "normal", "--frames", "600", "--data-dir",
                                 test::FreshDir("level_idle")});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // Only the absence of a win is checked; whether the idle level counts as lost is left open.
    EXPECT_TRUE(run.Named("level_won").empty()) << run.out;
    EXPECT_EQ(run.Summary()["errors"], 0) << run.out;
    for (auto& line : run.Named("log")) EXPECT_NE(line["level"], "error") << line.dump();
}

TEST(LevelSolutions, TimeModeRecordsItsOwnProgress) {
    auto run = test::RunProgram({"--headless", "--level", "1", "--mode", "time", "--input", Solution(1), "--frames",
                                 "400", "--data-dir", test::FreshDir("level_time")});
    auto won = run.Named("level_won");
    ASSERT_EQ(won.size(), 1u) << run.out;
    EXPECT_EQ(won[0]["mode"], "time");
    EXPECT_EQ(run.Summary()["mode"], "time");
    // No normal-mode win has happened in this folder, so the three stars come from the time-mode
    // win.
    EXPECT_EQ(run.Summary()["total_stars"], 3);
}

}  // namespace
}  // namespace snip
