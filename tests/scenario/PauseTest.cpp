// Pausing a level never strands the player: the back key pauses as the pause button
// does, every dialog opens and closes at time scale 0, the back key on the pause
// dialog resumes play, a dialog's buttons are inert while it closes, and a level
// lost behind a dialog is not won afterwards. Played in the real level scene with
// input scripts in 1080 x 1920 design-screen pixels.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/DialogController.h"
#include "play/LevelController.h"
#include "play/LevelFixture.h"

namespace snip {
namespace {

using Mode = LevelRun::Mode;

// Where the level scene and the dialog templates put their buttons.
constexpr const char* kPauseButton = "990 220";
constexpr const char* kContinue = "740 1220";  // the pause dialog's "no"
constexpr const char* kYes = "340 1180";       // yes/no dialog
constexpr const char* kNo = "740 1180";

class PauseTest : public test::LevelFixture {
protected:
    std::string Tap(double at, const char* where) {
        return "at " + std::to_string(at) + " tap " + where + "\n";
    }
    int Count(const std::string& event, const std::string& type) const {
        int n = 0;
        for (auto& e : Named(event)) n += e["type"] == type;
        return n;
    }
};

TEST_F(PauseTest, BackKeyPausesTheCountdownAsThePauseButtonDoes) {
    LogCapture log;
    Play(1, Mode::Time);
    // Forty seconds behind the dialog: more than the level's thirty-second limit.
    PlayScript("at 0.5 key escape\n", 60 * 40);
    EXPECT_EQ(Count("dialog_shown", "Pause"), 1);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(DialogController::instance->IsDialogShowing(DialogType::Pause));
    EXPECT_GT(controller().gameTime, 29.0f);
    EXPECT_TRUE(Named("level_lost").empty());
    EXPECT_EQ(controller().status, MainController::Status::Playing);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(PauseTest, BackKeyOnThePauseDialogResumesPlay) {
    LogCapture log;
    Play(1, Mode::Time);
    // Pause button, back key; then the pause button and "continue" still answer.
    PlayScript("coords screen\n" + Tap(0.5, kPauseButton) + "at 1.0 key escape\n" + Tap(2.0, kPauseButton) +
                   Tap(2.5, kContinue),
               60 * 4);
    EXPECT_EQ(Count("dialog_shown", "Pause"), 2);
    EXPECT_EQ(Count("dialog_closed", "Pause"), 2);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
    EXPECT_EQ(Time::timeScale, 1);
    // Played for 0.5 s, paused 0.5 s, played 1.0 s, paused 0.5 s, played 1.5 s.
    EXPECT_NEAR(Time::time, 3.0, 0.1);
    EXPECT_NEAR(controller().gameTime, 27.0f, 0.1f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(PauseTest, NoOnAQuestionOverThePauseDialogReturnsToIt) {
    LogCapture log;
    Play(1);
    PlayScript("coords screen\n" + Tap(0.5, kPauseButton), 60);
    ASSERT_EQ(Time::timeScale, 0);
    int replays = 0;
    DialogController::instance->ShowYesNoDialog("", "Do you want to replay the game ?", [&] { ++replays; }, nullptr,
                                                DialogShow::STACK);
    PlayScript("coords screen\n" + Tap(1.5, kNo), 60);
    EXPECT_EQ(replays, 0);
    EXPECT_EQ(Count("dialog_closed", "YesNo"), 1);
    ASSERT_TRUE(DialogController::instance->IsDialogShowing(DialogType::Pause));
    EXPECT_TRUE(DialogController::instance->current()->IsShowing());
    EXPECT_EQ(Time::timeScale, 0);
    // Continue from there plays on.
    PlayScript("coords screen\n" + Tap(2.5, kContinue), 60);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(PauseTest, ButtonsOfAClosingDialogAreInert) {
    LogCapture log;
    Play(1);
    int yes = 0, ok = 0;
    DialogController::instance->ShowYesNoDialog("", "Sure?", [&] { ++yes; }, nullptr, DialogShow::REPLACE_CURRENT);
    // A double tap: the second lands early in the hiding animation, still on the button.
    // Inward of the button's centre, where the shrinking panel still has it.
    PlayScript("coords screen\n" + Tap(0.5, "400 1150") + Tap(0.54, "400 1150"), 60);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(Count("dialog_closed", "YesNo"), 1);

    DialogController::instance->ShowOkDialog("", "Done", [&] { ++ok; }, DialogShow::REPLACE_CURRENT);
    PlayScript("coords screen\n" + Tap(1.5, "540 1150") + Tap(1.54, "540 1150"), 60);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Count("dialog_closed", "Ok"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(PauseTest, ALevelLostBehindADialogStaysLost) {
    Play(1, Mode::Time);
    // A message over the running level; the countdown ends behind it, then the
    // solution brings the candy to the mouth.
    DialogController::instance->ShowOkDialog("", "Hello", nullptr, DialogShow::REPLACE_CURRENT);
    controller().gameTime = 0.2f;
    PlayScript(Solution(1), 540);
    ASSERT_EQ(Named("level_lost").size(), 1u);
    EXPECT_TRUE(Named("level_won").empty());
    EXPECT_EQ(controller().status, MainController::Status::GameOver);
    EXPECT_EQ(LevelController::GetUnlockLevelTime(), 1);
}

}  // namespace
}  // namespace snip
