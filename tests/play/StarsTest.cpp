// Stars and rubies in level 5, and the completion dialog's star times.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/DialogController.h"
#include "play/CompleteDialog.h"
#include "play/LevelFixture.h"
#include "engine/ui/Text.h"
#include "play/Stars.h"

namespace snip {
namespace {

// Plays levels through the fixture and checks what a pickup leaves behind: a counter, an icon, a
// stored balance, a label. Each case calls Play before it touches Stars::instance or controller().
// The dialog cases skip the pickups and call OnGameComplete directly, then read the timed records
// the dialog leaves.
class StarsTest : public test::LevelFixture {};

TEST_F(StarsTest, CountsInTheCurrentModeOnlyAndShowsIcons) {
    for (auto mode : {LevelRun::Mode::Normal, LevelRun::Mode::Time}) {
        Play(1, mode);
        Stars& stars = *Stars::instance;
        stars.AddStar();
        stars.AddStar();
        bool time = mode == LevelRun::Mode::Time;
        EXPECT_EQ(time ? stars.numStarsTime : stars.numStars, 2);
        EXPECT_EQ(time ? stars.numStars : stars.numStarsTime, 0);
        EXPECT_TRUE(stars.starObjects[0]->activeSelf());
        EXPECT_TRUE(stars.starObjects[1]->activeSelf());
        EXPECT_FALSE(stars.starObjects[2]->activeSelf());
    }
}

TEST_F(StarsTest, AStarBeyondTheIconsIsAnErrorAfterCounting) {
    Play(1);
    Stars& stars = *Stars::instance;
    for (int i = 0; i < 3; ++i) stars.AddStar();
    // Three stars fit the icons, so the fourth throws; the count goes up before the throw and
    // still reads 4.
    EXPECT_THROW(stars.AddStar(), std::out_of_range);
    EXPECT_EQ(stars.numStars, 4);
}

TEST_F(StarsTest, RubyPaysOutAtOnceAndIsStored) {
    Play(5);
    PlayScript(Solution(5), 200);
    ASSERT_EQ(Named("ruby").size(), 1u);
    EXPECT_EQ(StoreManager::rubbies, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Rubbies", 0), 1);
    t.Frames(2);
    EXPECT_EQ(controller().RubyText->text, "1");
}

TEST_F(StarsTest, CompleteDialogShowsStarsAtOnePointZeroOnePointThreeOnePointNine) {
    Play(1);
    Stars::instance->numStars = 3;
    controller().OnGameComplete();
    double shown = Time::time;
    t.Seconds(2.2f);
    auto starTimes = Named("dialog_star");
    ASSERT_EQ(starTimes.size(), 3u);
    // Each star is allowed one frame of delay and 1.5 frames either way, so the first passes from
    // about 0.992 to 1.042 s after `shown`.
    const double expected[] = {1.0, 1.3, 1.9};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(starTimes[i]["index"], static_cast<int>(i));
        // The dialog's first frame is the frame after it was made.
        EXPECT_NEAR(starTimes[i]["t"].get<double>() - shown, expected[i] + 1.0 / 60, 1.5 / 60) << i;
    }
}

TEST_F(StarsTest, CompleteDialogWithNoStarsShowsNone) {
    Play(1);
    controller().OnGameComplete();
    // 2.5 s outlasts the third star's 1.9 s, so an empty list means no star, not a late one.
    t.Seconds(2.5f);
    EXPECT_TRUE(Named("dialog_star").empty());
    ASSERT_NE(DialogController::instance->current(), nullptr);
}

}  // namespace
}  // namespace snip
