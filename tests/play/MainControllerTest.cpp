// The level play controller in the real level scene: level choice, bonus stages,
// the countdown, what a loss leads to, and the records of a win and of a skip.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/CPlayerPrefs.h"
#include "framework/DialogController.h"
#include "play/CompleteDialog.h"
#include "play/LevelController.h"
#include "play/LevelFixture.h"
#include "play/Stars.h"

namespace snip {
namespace {

using test::LevelFixture;
using Mode = LevelRun::Mode;

// Runs the level scene frame by frame and checks the controller's public state, the saved records
// and the collected run events. Saved records that decide how a level opens are written first,
// then Play selects the level, loads the scene and runs one frame. A load brings a new controller,
// so a reference or pointer taken from controller() must not be used after the next Play or after
// a reload. Delays pass only while a test steps frames, so the checks before and after a step
// bracket the moment something happens.
class MainControllerTest : public LevelFixture {};

TEST_F(MainControllerTest, ActivatesTheCurrentLevelAndCollectsItsRopes) {
    Play(2);
    auto& mc = controller();
    Transform* page = mc.levelsRoot->GetChild(0);
    // Levels are children of a page in order, so level 2 is child 1 of the first page. Its
    // neighbour, child 0, must be switched off.
    EXPECT_FALSE(page->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(page->GetChild(1)->gameObject()->activeSelf());
    ASSERT_EQ(mc.chainHolders.size(), 2u);
    ASSERT_EQ(mc.suspensions.size(), 2u);
    // The two lists run in parallel: the anchor at index i belongs to the holder at index i, and
    // GetChainHolder has to give the same pairing. The rfind call with position 0 tests that the
    // name starts with "Anchor".
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(mc.chainHolders[i]->IsChildOf(page->GetChild(1)));
        EXPECT_EQ(mc.suspensions[i]->gameObject()->name().rfind("Anchor", 0), 0u);
        EXPECT_EQ(mc.GetChainHolder(mc.suspensions[i].get()), mc.chainHolders[i].get());
    }
    EXPECT_EQ(mc.status, MainController::Status::Playing);
    EXPECT_FALSE(mc.FailedPanel->activeSelf());
    EXPECT_FALSE(mc.TimeText->gameObject()->activeSelf());  // normal mode
}

TEST_F(MainControllerTest, EachPageShowsItsOwnBackground) {
    // Level 21 opens page 2 (the garden); a level with no file yet still gets its page's picture.
    const std::pair<int, const char*> cases[] = {{1, "bg_kitchen"}, {20, "bg_kitchen"}, {21, "bg_garden"}, {41, "bg_storm"}};
    // Levels 1 and 20 are the two ends of the first page; 21 and 41 are the first levels of the
    // second and third.
    for (auto [level, sprite] : cases) {
        Play(level);
        auto* picture = controller().background->GetComponent<SpriteRenderer>();
        ASSERT_TRUE(picture && picture->sprite) << "level " << level;
        EXPECT_EQ(picture->sprite->name, sprite) << "level " << level;
    }
}

TEST_F(MainControllerTest, RopeCutLeavesTheListBeforeListenersHear) {
    Play(2);
    auto& mc = controller();
    Transform* first = mc.chainHolders[0].get();
    // 99 cannot be a real size here, so reading 1 afterwards proves both that the listener ran and
    // that the list had already shrunk from 2.
    size_t sizeSeen = 99;
    mc.onRopeCut.Add([&](Transform* holder) {
        EXPECT_EQ(holder, first);
        sizeSeen = mc.suspensions.size();
    });
    mc.OnRopeCut(first);
    EXPECT_EQ(sizeSeen, 1u);
    ASSERT_EQ(mc.chainHolders.size(), 1u);
    EXPECT_NE(mc.chainHolders[0].get(), first);
    // An anchor that is not in the list is an error, not a null result.
    EXPECT_THROW(mc.GetChainHolder(static_cast<Transform*>(nullptr)), std::out_of_range);
}

TEST_F(MainControllerTest, LevelWithoutLevelObjectIsAnErrorNamingIt) {
    LogCapture log;
    LevelRun::SelectLevel(101, Mode::Normal);
    t.app.LoadSceneNow("Level");
    // Two frames are run and exactly one error is expected, so a message repeated on each frame
    // would fail the test.
    t.Frames(2);
    EXPECT_EQ(log.Count(LogLevel::Error, "level 101 has no level object"), 1) << log.Dump();
}

// One saved state and its outcome. The flag lists hold the numbers K whose saved key "BonusK" is
// 1, before and after the level opens.
struct BonusCase {
    int totalStar;
    std::vector<int> flagsBefore;
    bool bonusShown;
    std::vector<int> flagsAfter;
};

TEST_F(MainControllerTest, BonusThresholds) {
    // The rows place the first threshold between 30 and 58 stars and the second between 59 and 61.
    // With 61 stars and no flags, one visit sets both flags; with 32 stars and flag 1 already set,
    // the first bonus is not shown again.
    const BonusCase cases[] = {
        {58, {}, true, {1}},
        {61, {}, true, {1, 2}},
        {32, {1}, false, {1}},
        {29, {}, false, {}},
    };
    for (const auto& c : cases) {
        // A fresh store for each row keeps the flags set by the previous row from hiding the
        // bonus.
        PlayerPrefs::OpenInMemory();
        CPlayerPrefs::SetInt("total_star", c.totalStar);
        for (int k : c.flagsBefore) PlayerPrefs::SetInt("Bonus" + std::to_string(k), 1);
        Play(1);
        auto& mc = controller();
        EXPECT_EQ(mc.BonusPanel->activeSelf(), c.bonusShown) << c.totalStar;
        EXPECT_EQ(mc.LevelsPanel->activeSelf(), !c.bonusShown) << c.totalStar;
        for (int k = 1; k <= 10; ++k) {
            bool set = std::find(c.flagsAfter.begin(), c.flagsAfter.end(), k) != c.flagsAfter.end();
            EXPECT_EQ(PlayerPrefs::GetInt("Bonus" + std::to_string(k), 0), set ? 1 : 0) << c.totalStar << " flag " << k;
        }
        // Only the ropes of the visible panel are in the list.
        for (auto& holder : mc.chainHolders)
            EXPECT_TRUE(holder->IsChildOf((c.bonusShown ? mc.BonusPanel : mc.LevelsPanel)->transform()));
    }
}

TEST_F(MainControllerTest, CountdownDisplayRoundsHalvesToEven) {
    Play(1, Mode::Time);
    auto& mc = controller();
    // The countdown starts at 30 seconds, and the frame that Play runs has already taken off one
    // sixtieth.
    EXPECT_FLOAT_EQ(mc.gameTime, 30.0f - 1.0f / 60.0f);
    EXPECT_TRUE(mc.TimeText->gameObject()->activeSelf());
    MainController::winStatus = true;  // holds the countdown where it is set
    // The ties tell the rule apart from rounding halves up: 0.5 shows 0 and 2.5 shows 2, where
    // rounding up would show 1 and 3. Halves are exact in a float, so these are true ties.
    const std::pair<float, const char*> cases[] = {{0.4f, "0"}, {0.5f, "0"}, {1.5f, "2"}, {2.5f, "2"}, {29.7f, "30"}};
    for (auto [left, shown] : cases) {
        mc.gameTime = left;
        t.Frames(1);
        EXPECT_EQ(mc.TimeText->text, shown) << left;
    }
}

TEST_F(MainControllerTest, CountdownEndsTheNewestLevelOnceAndFreezesOnThePanel) {
    Play(1, Mode::Time);
    auto& mc = controller();
    // Less than one frame is left (0.01 against about 0.0167), so the first frame passes zero and
    // the time must stop at 0 instead of going negative. The second frame would reveal a loss
    // reported twice.
    mc.gameTime = 0.01f;
    t.Frames(2);
    EXPECT_EQ(mc.status, MainController::Status::GameOver);
    EXPECT_EQ(mc.gameTime, 0.0f);
    EXPECT_EQ(mc.TimeText->text, "0");
    EXPECT_EQ(Named("level_lost").size(), 1u);
    EXPECT_FALSE(mc.FailedPanel->activeSelf());
    t.Seconds(0.7f);
    EXPECT_TRUE(mc.FailedPanel->activeSelf());
    // Only the time mode loss stops game time; the same panel in normal mode leaves the scale at
    // 1.
    EXPECT_EQ(Time::timeScale, 0.0f);
    t.Frames(5);
    EXPECT_EQ(Named("level_lost").size(), 1u);
    EXPECT_EQ(mc.gameTime, 0.0f);
}

TEST_F(MainControllerTest, LossOnTheNewestLevelShowsThePanelAndOnAnOlderOneRetries) {
    // Newest level: the failed panel, physics keeps running.
    Play(1);
    controller().CheckGameOver();
    controller().CheckGameOver();  // a second call changes nothing
    // The panel must still be hidden after 0.5 seconds and visible after 0.7, which brackets its
    // delay.
    t.Seconds(0.5f);
    EXPECT_FALSE(controller().FailedPanel->activeSelf());
    t.Seconds(0.2f);
    EXPECT_TRUE(controller().FailedPanel->activeSelf());
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Named("level_lost").size(), 1u);

    // An older level: no panel, the scene reloads.
    LevelController::SetUnlockLevel(3);
    Play(1);
    // The old address is kept only for comparison. A different instance afterwards shows that the
    // scene was loaded again, and the pointer must not be followed by then.
    MainController* before = MainController::instance.get();
    controller().CheckGameOver();
    t.Seconds(3.0f);
    ASSERT_TRUE(MainController::instance);
    EXPECT_NE(MainController::instance.get(), before);
    EXPECT_EQ(controller().status, MainController::Status::Playing);
    EXPECT_FALSE(controller().FailedPanel->activeSelf());
}

TEST_F(MainControllerTest, NoLossAfterCompletion) {
    Play(1);
    // Completion is final: a loss check that arrives later may neither change the status nor send
    // a "level_lost" event.
    controller().SetStatus(MainController::Status::Complete);
    controller().CheckGameOver();
    EXPECT_EQ(controller().status, MainController::Status::Complete);
    EXPECT_TRUE(Named("level_lost").empty());
}

// Stars saved before the win, stars earned in it, the best that must be saved, and the total that
// follows.
struct WinCase {
    int before, earned, recorded, totalAfter;
};

TEST_F(MainControllerTest, WinRaisesUnlockAndKeepsBestStars) {
    const WinCase cases[] = {{1, 2, 2, 7}, {2, 1, 2, 7}, {0, 3, 3, 8}};
    for (const auto& c : cases) {
        PlayerPrefs::OpenInMemory();
        LevelController::SetNumStar(1, c.before);
        // The total begins as 5 stars from elsewhere plus this level's own, so it must end as 5
        // plus the recorded best. From 1 to 2 stars it goes from 6 to 7; from 2 to a worse 1 it
        // stays at 7; from 0 to 3 it goes from 5 to 8.
        LevelController::SetTotalStar(5 + c.before);
        Play(1);
        Stars::instance->numStars = c.earned;
        controller().OnGameComplete();
        EXPECT_EQ(LevelController::GetUnlockLevel(), 2);
        EXPECT_EQ(LevelController::GetNumStar(1, 0), c.recorded) << c.before << "/" << c.earned;
        EXPECT_EQ(LevelController::GetTotalStar(), c.totalAfter) << c.before << "/" << c.earned;
        EXPECT_TRUE(AdsController::showInter);
        t.Frames(1);
        EXPECT_FALSE(AdsController::showInter);  // consumed by the advertising layer
        auto* dialog = dynamic_cast<CompleteDialog*>(DialogController::instance->current());
        ASSERT_NE(dialog, nullptr);
        // The dialog shows what this run earned, even when the saved best is higher.
        EXPECT_EQ(dialog->numStar, c.earned);
        EXPECT_EQ(dialog->title->GetComponent<Text>()->text, "Level 1");
    }
}

TEST_F(MainControllerTest, LeaderboardAtMostOncePerVisitAndOnlySignedIn) {
    int reports = 0;
    auto id = GameServices::scoresReported().Add([&](std::int64_t easy, std::int64_t) {
        ++reports;
        EXPECT_EQ(easy, 2);
    });
    Play(1);
    GameServices::Activate(nullptr);  // no game-services client: nobody signed in
    controller().OnGameComplete();
    EXPECT_EQ(reports, 0);
    // Loading the level again starts a new visit. The two completions that follow belong to that
    // one visit, so they may add only one report.
    Play(1);
    GameServices::Activate(std::make_shared<LocalGameServices>());  // always signed in
    controller().OnGameComplete();
    controller().OnGameComplete();
    EXPECT_EQ(reports, 1);
    // The listener captures a local variable by reference, so it has to be removed before the test
    // returns.
    GameServices::scoresReported().Remove(id);
}

TEST_F(MainControllerTest, SkipNeedsThreeRubiesCostsTwoAndKeepsBestStars) {
    LevelController::SetNumStar(1, 3);
    LevelController::SetTotalStar(3);
    PlayerPrefs::SetInt("Rubbies", 2);
    Play(1);
    EXPECT_FALSE(controller().yesButton->interactable());
    // Two rubies would cover the price of 2, but the button asks for 3.
    StoreManager::rubbies = 3;
    t.Frames(1);
    EXPECT_TRUE(controller().yesButton->interactable());
    EXPECT_EQ(controller().RubyText->text, "3");

    // This run has fewer stars than the saved 3, so the skip must leave both the best and the
    // total at 3.
    Stars::instance->numStars = 1;
    controller().CheckGameOver();
    t.Seconds(0.7f);
    ASSERT_TRUE(controller().FailedPanel->activeSelf());
    controller().YesButton();
    // 3 minus 2 leaves 1, in the running balance and in the saved one alike.
    EXPECT_EQ(StoreManager::rubbies, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Rubbies", 0), 1);
    EXPECT_EQ(LevelController::GetUnlockLevel(), 2);
    EXPECT_EQ(LevelController::GetNumStar(1, 0), 3);
    EXPECT_EQ(LevelController::GetTotalStar(), 3);
    EXPECT_EQ(Named("level_skipped").size(), 1u);
}

TEST_F(MainControllerTest, RetryButtonRestoresTimeAndReloads) {
    Play(1, Mode::Time);
    controller().gameTime = 0.01f;
    t.Seconds(1.0f);
    ASSERT_EQ(Time::timeScale, 0.0f);
    MainController* before = MainController::instance.get();
    controller().NoButton();
    // The time scale is checked before any frame runs, so the button itself must restore it and
    // not leave that to the reload.
    EXPECT_EQ(Time::timeScale, 1.0f);
    t.Seconds(3.0f);
    ASSERT_TRUE(MainController::instance);
    EXPECT_NE(MainController::instance.get(), before);
}

}  // namespace
}  // namespace snip
