// Level play inside the test process: every solution script wins its level with
// three stars in both modes, a swipe of any speed cuts the ropes it crosses, and
// the bonus stage replaces the level once the normal-mode total reaches 30 stars.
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
            PlayScript(Solution(level), 720);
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

struct SwipeCase {
    const char* script;
    std::vector<std::string> ropes;  // cut, in order
};

TEST_F(LevelPlayTest, SwipesOfAnySpeedCutTheRopesTheyCrossInOrder) {
    // Level 2's ropes cross y = 2.9 at x = -0.73 and 0.73. At 0.034 s the pointer is at
    // -2.3, 0 and 2.3 in its three frames: never on a rope.
    const SwipeCase cases[] = {
        {"at 1.0 swipe -2.3 2.9 to 2.3 2.9 over 0.034", {"Rope 1", "Rope 2"}},
        {"at 1.0 swipe -2.3 2.9 to 2.3 2.9 over 0.05", {"Rope 1", "Rope 2"}},
        {"at 1.0 swipe -2.3 2.9 to 2.3 2.9 over 0.067", {"Rope 1", "Rope 2"}},
        {"at 1.0 swipe -2.3 2.9 to 2.3 2.9 over 0.1", {"Rope 1", "Rope 2"}},
        {"at 1.0 swipe 2.3 2.9 to -2.3 2.9 over 0.034", {"Rope 2", "Rope 1"}},
        // The cutter rests where the hold ended; the tap's press on the other side
        // crosses both ropes from there, but a new press starts a new path.
        {"at 1.0 hold -2.3 2.9 for 0.2\nat 1.5 tap 2.3 2.9", {}},
    };
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.script);
        events.clear();
        Play(2);
        PlayScript(std::string(c.script) + "\n", 90);
        std::vector<std::string> ropes;
        std::vector<double> times;
        for (auto& cut : Named("cut")) {
            ropes.push_back(cut["rope"]);
            times.push_back(cut["t"]);
        }
        EXPECT_EQ(ropes, c.ropes);
        if (times.size() == 2) {
            EXPECT_GT(times[1], times[0]) << "one link per physics step";
        }
    }
}

TEST_F(LevelPlayTest, BonusStageReplacesTheLevelAtThirtyStars) {
    LogCapture log;
    CPlayerPrefs::SetInt("total_star", 30);
    Play(1);
    EXPECT_TRUE(controller().BonusPanel->activeSelf());
    EXPECT_EQ(controller().chainHolders.size(), 3u);
    // One sweep through every rope: the candy drops through the stars and rubies into the mouth.
    PlayScript("at 1.0 swipe -2.4 3.0 to 2.4 3.0 over 0.3\n", 420);
    // Won once: the core crossing the mouth again while it is pulled in starts no second meal.
    ASSERT_EQ(Named("level_won").size(), 1u);
    EXPECT_EQ(Named("level_won")[0]["stars"], 3);
    EXPECT_EQ(Named("ruby").size(), 3u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

}  // namespace
}  // namespace snip
