// The screen fader: fades of 0.37 s of game time around a scene change, held while
// the game is paused.
#include "framework/CUtils.h"
#include "framework/ScreenFader.h"
#include "framework/SceneFixture.h"

namespace snip {
namespace {

// Checks scene changes that run through the screen fader: the fade-out covers the screen, the load
// follows when it ends, and a fade-in uncovers the new scene. Each test starts in Menu with that
// load already in the loads list, so a list of two names means one faded change. Frames last 1/60
// s, which puts the end of a 0.37 s fade between frames 22 and 23.
class Fader : public test::SceneFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.app.LoadSceneNow("Menu"));
        ASSERT_TRUE(ScreenFader::instance);
        fader = ScreenFader::instance;
    }
    bool imageOn() const { return fader->image->enabled(); }
    std::string state() const { return fader->animator->GetCurrentStateName(); }
    Ref<ScreenFader> fader;
};

TEST_F(Fader, FadeOutLoadsAfterTheDurationThenFadesIn) {
    EXPECT_FALSE(imageOn());
    CUtils::LoadScene(1, true);
    EXPECT_TRUE(imageOn()) << "the image covers the screen at once";
    t.Frames(1);
    EXPECT_EQ(state(), ScreenFader::kOutState);
    // With the frame above this makes 21 frames, just short of the duration; three more pass it.
    t.Frames(20);  // 0.35 s
    EXPECT_EQ(t.scene().name(), "Menu");
    t.Frames(3);  // 0.40 s
    EXPECT_EQ(t.scene().name(), "Level");
    EXPECT_EQ(loads.size(), 2u);
    EXPECT_EQ(state(), "ScreenFader_In") << "the fader fades in after the load";
    EXPECT_TRUE(imageOn());
    t.Frames(21);
    EXPECT_TRUE(imageOn());
    t.Frames(3);
    EXPECT_FALSE(imageOn()) << "0.37 s after the load the image is off";
    EXPECT_FLOAT_EQ(fader->image->color.a, 0.0f);
}

TEST_F(Fader, HeldAtTimeScaleZero) {
    CUtils::ReloadScene(true);
    Time::timeScale = 0;
    // Five seconds, many times the fade's length, so only the zero time scale can be holding the
    // load back.
    t.Frames(300);
    EXPECT_EQ(loads.size(), 1u) << "no load while paused";
    EXPECT_TRUE(imageOn());
    Time::timeScale = 1;
    t.Frames(24);
    EXPECT_EQ(loads, (std::vector<std::string>{"Menu", "Menu"}));
}

TEST_F(Fader, SecondRequestDuringAFadeIsRefused) {
    LogCapture log;
    CUtils::LoadScene(1, true);
    // Five frames are about 0.08 s, well inside the first fade.
    t.Frames(5);
    CUtils::LoadScene(0, true);
    t.Seconds(2);
    EXPECT_EQ(loads, (std::vector<std::string>{"Menu", "Level"}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "already under way"), 1);
    CUtils::LoadScene(0, true);  // the next change after the first one is fine
    t.Seconds(1);
    EXPECT_EQ(t.scene().name(), "Menu");
}

TEST_F(Fader, FadeInDoesNotUncoverAFadeOutThatFollowsIt) {
    int done = 0;
    fader->FadeIn([&] { ++done; });
    // The fade-in is not half done after 10 frames, about 0.17 s, so its end falls during the
    // later fade-out. That end must still call the completion but must not switch the image off.
    t.Frames(10);
    fader->FadeOut();
    t.Seconds(1);
    EXPECT_EQ(done, 1) << "the completion still runs";
    EXPECT_TRUE(imageOn()) << "the screen stays covered after the later fade-out";
    EXPECT_EQ(state(), ScreenFader::kOutState);
}

}  // namespace
}  // namespace snip
