// The stock dialogs: answers and their listeners, labels, the pause dialog's time
// scale and settings, the quit question and its opener.
#include <functional>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "framework/DialogFixture.h"
#include "framework/Music.h"
#include "framework/OkDialog.h"
#include "framework/PauseDialog.h"
#include "framework/QuitGame.h"
#include "framework/Sound.h"
#include "framework/YesNoDialog.h"
#include "promo/PromoteController.h"

namespace snip::test {
namespace {

class DialogsTest : public DialogTest {
protected:
    void SetUp() override {
        auto backend = std::make_unique<HeadlessAudioBackend>();
        backend->onPlay = [this](const PlayRecord&) { ++sounds; };
        Audio::SetBackend(std::move(backend));
        DialogTest::SetUp();
    }
    void TearDown() override {
        Audio::SetBackend(std::make_unique<HeadlessAudioBackend>());
        DialogTest::TearDown();
    }
    int sounds = 0;
};

std::string LabelOf(const Ref<GameObject>& g) { return g->GetComponent<Text>()->text; }

TEST_F(DialogsTest, AnswersRunTheirListenerOnceClickAndClose) {
    struct Case {
        const char* name;
        DialogType type;
        std::function<void(Dialog&)> press;
        int yes, no, ok, clicks;
    };
    const Case cases[] = {
        {"yes", DialogType::YesNo, [](Dialog& d) { static_cast<YesNoDialog&>(d).OnYesClick(); }, 1, 0, 0, 1},
        {"no", DialogType::YesNo, [](Dialog& d) { static_cast<YesNoDialog&>(d).OnNoClick(); }, 0, 1, 0, 1},
        {"ok", DialogType::Ok, [](Dialog& d) { static_cast<OkDialog&>(d).OnOkClick(); }, 0, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int yes = 0, no = 0, ok = 0;
        bool showingInListener = false;
        auto answer = [&](int& n) {
            return [&] {
                ++n;
                showingInListener = dc().current()->IsShowing();  // runs before the close starts
            };
        };
        if (c.type == DialogType::YesNo)
            dc().ShowYesNoDialog("Title", "Replay?", answer(yes), answer(no), DialogShow::STACK);
        else
            dc().ShowOkDialog("Note", "Locked", answer(ok), DialogShow::STACK);
        Ref<Dialog> d = dc().current();
        ASSERT_TRUE(d);
        EXPECT_EQ(LabelOf(d->title), c.type == DialogType::YesNo ? "Title" : "Note");
        EXPECT_EQ(LabelOf(d->message), c.type == DialogType::YesNo ? "Replay?" : "Locked");
        int completes = 0;
        d->onDialogCompleteClosed.Add([&] { ++completes; });
        Settle();
        sounds = 0;
        c.press(*d);
        Settle();
        EXPECT_EQ(yes, c.yes);
        EXPECT_EQ(no, c.no);
        EXPECT_EQ(ok, c.ok);
        EXPECT_TRUE(showingInListener);
        EXPECT_EQ(sounds, c.clicks);
        EXPECT_FALSE(d);
        EXPECT_EQ(completes, 1);
    }
    EXPECT_EQ(closed, 3);
    EXPECT_EQ(ads->dialogsShown, (std::vector<int>{3, 3, 5}));
}

TEST_F(DialogsTest, EmptyAnswersJustClose) {
    dc().ShowYesNoDialog("", "Sure?", {}, {}, DialogShow::REPLACE_CURRENT);
    Ref<Dialog> d = dc().current();
    Settle();
    static_cast<YesNoDialog&>(*d).OnYesClick();
    Settle();
    EXPECT_FALSE(d);
    EXPECT_FALSE(dc().IsDialogShowing());
}

class PauseDialogTest : public DialogsTest {
protected:
    /// The pause button's way: the dialog in place of any other, then the game stands still.
    PauseDialog& Pause() {
        dc().ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
        Time::timeScale = 0;
        pause = dc().current();
        Settle();
        return static_cast<PauseDialog&>(*pause);
    }
    Ref<Dialog> pause;
};

TEST_F(PauseDialogTest, ShowsWhilePausedAndItsSwitchesShowTheSettings) {
    Music::SetMusicEnabled(false, true);
    PauseDialog& p = Pause();
    EXPECT_TRUE(p.IsShowing());
    EXPECT_TRUE(p.IsIdle());  // the show animation ran at time scale 0
    EXPECT_FALSE(p.music->isOn());
    EXPECT_TRUE(p.sound->isOn());
    EXPECT_EQ(sounds, 0);    // setting the switches is not a click
    p.music->SetIsOn(true);  // the player's flip clicks but does not store yet
    EXPECT_EQ(sounds, 1);
    EXPECT_FALSE(Music::IsEnabled());
}

TEST_F(PauseDialogTest, ContinueRestoresTimeAndStoresTheSwitches) {
    PauseDialog& p = Pause();
    p.sound->SetIsOn(false);
    p.OnNoClick();  // "continue"
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(Sound::IsEnabled());
    EXPECT_TRUE(Music::IsEnabled());
    Settle();
    EXPECT_FALSE(pause);
    EXPECT_FALSE(dc().IsDialogShowing());
}

TEST_F(PauseDialogTest, BackKeyResumesPlayAsContinueDoes) {
    PauseDialog& p = Pause();
    p.sound->SetIsOn(false);
    PressBack();
    // Continue's work: time back and the switches stored; the hiding then runs in
    // unscaled time, so the dialog goes whatever the time scale.
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(Sound::IsEnabled());
    Time::timeScale = 0;
    Settle();
    Settle();
    EXPECT_FALSE(pause);
    EXPECT_FALSE(dc().IsDialogShowing());
}

TEST_F(PauseDialogTest, MenuStoresTheSwitchesAndRestoresTimeBeforeLeaving) {
    PauseDialog& p = Pause();
    p.music->SetIsOn(false);
    // This scene has no screen fader, so the fading load raises to the caller, after
    // the switches have been stored and the time scale restored.
    EXPECT_THROW(p.OnYesClick(), NullReferenceError);  // "menu"
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(Music::IsEnabled());
}

TEST_F(DialogsTest, QuitQuestionReplacesItselfAndYesEndsTheGame) {
    ASSERT_TRUE(QuitGame::instance);
    ASSERT_EQ(PromoteController::GetPromote(PromoteType::QuitGame), nullptr);
    QuitGame::instance->ShowConfirmDialog();
    Ref<Dialog> first = dc().current();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->dialogType, DialogType::QuitGame);
    Settle();
    QuitGame::instance->ShowConfirmDialog();
    Ref<Dialog> second = dc().current();
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->IsShowing());
    Settle();
    EXPECT_FALSE(first);
    EXPECT_EQ(dc().dialogs().size(), 1u);
    EXPECT_FALSE(t.app.quitRequested());
    static_cast<YesNoDialog&>(*second).OnYesClick();
    EXPECT_TRUE(t.app.quitRequested());
}

}  // namespace
}  // namespace snip::test
