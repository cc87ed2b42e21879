// Level play inside the test process: every solution script wins its level with
// three stars in both modes, and the bonus stage replaces the level once the
// normal-mode total reaches 30 stars.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/CPlayerPrefs.h"
#include "play/LevelController.h"
#include "play/LevelFixture.h"

namespace snip {
namespace {

class LevelPlayTest : public test::LevelFixture {};

TEST_F(LevelPlayTest, SolutionsWinWithThreeStarsInBothModes) {
    LogCapture log;
    for (auto mode : {LevelRun::Mode::Normal, LevelRun::Mode::Time}) {
        for (int level = 1; level <= 5; ++level) {
            events.clear();
            Play(level, mode);
            PlayScript(Solution(level), 540);
            auto won = Named("level_won");
            ASSERT_EQ(won.size(), 1u) << "level " << level;
            EXPECT_EQ(won[0]["stars"], 3) << "level " << level;
            EXPECT_EQ(won[0]["mode"], mode == LevelRun::Mode::Time ? "time" : "normal");
            EXPECT_TRUE(Named("level_lost").empty()) << "level " << level;
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
    EXPECT_EQ(LevelController::GetTotalStar(), 15);
    EXPECT_EQ(LevelController::GetTotalStarTime(), 15);
}

TEST_F(LevelPlayTest, BonusStageReplacesTheLevelAtThirtyStars) {
    LogCapture log;
    CPlayerPrefs::SetInt("total_star", 30);
    Play(1);
    EXPECT_TRUE(controller().BonusPanel->activeSelf());
    EXPECT_EQ(controller().chainHolders.size(), 3u);
    // One sweep through every rope: the candy drops through the stars and rubies into the mouth.
    PlayScript("at 1.0 swipe -2.4 3.2 to 2.4 3.2 over 0.4\n", 420);
    // Won once: the core crossing the mouth again while it is pulled in starts no second meal.
    ASSERT_EQ(Named("level_won").size(), 1u);
    EXPECT_EQ(Named("level_won")[0]["stars"], 3);
    EXPECT_EQ(Named("ruby").size(), 3u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

}  // namespace
}  // namespace snip
