// The home screen through its real scene: the first-run set-up, the ruby balance
// and the mode buttons.
#include <gtest/gtest.h>

#include "play/SelectLevelFixture.h"

namespace snip {
namespace {

using test::MenuFixture;

// Runs against the real Home scene, which a test opens itself after preparing the prefs and the
// static flags, because the set-up under test happens while the scene starts.
class HomeControllerTest : public MenuFixture {
protected:
    // Looked up again on each call, so the panel belongs to the scene open at that moment. The
    // result is not checked: call it only while a HomeController exists.
    GameObject& ModePanel() { return *t.scene().FindObjectOfType<HomeController>()->modePanel; }
};

TEST_F(HomeControllerTest, AFreshInstallationChoosesTheFirstSkins) {
    PlayerPrefs::SetInt(StoreManager::kRubbiesKey, 7);
    Open("Home");
    EXPECT_EQ(PlayerPrefs::GetInt("FirstTime", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("selectedChar1", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("selectedObj1", 0), 1);
    EXPECT_EQ(StoreManager::rubbies, 7);
    EXPECT_FALSE(ModePanel().activeSelf());
}

TEST_F(HomeControllerTest, ALaterStartKeepsTheSkinChoice) {
    // With the flag set and skin 3 chosen, a repeated set-up would show up as selectedChar1
    // turning 1.
    PlayerPrefs::SetInt("FirstTime", 1);
    PlayerPrefs::SetInt("selectedChar3", 1);
    StoreManager::rubbies = 99;
    Open("Home");
    EXPECT_EQ(PlayerPrefs::GetInt("selectedChar1", 0), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("selectedObj1", 0), 0);
    EXPECT_EQ(StoreManager::rubbies, 0) << "the stored balance replaces the one in memory";
}

TEST_F(HomeControllerTest, TheModeButtonsSetOneFlagAndOpenThatModesScreen) {
    struct Case {
        const char* button;
        bool easy, time;
        const char* scene;
    };
    for (Case c : {Case{"Normal Button", true, false, "SelectLevel"},
                   Case{"Time Button", false, true, "SelectLevel Time"}}) {
        SCOPED_TRACE(c.button);
        // Both flags start opposite to what is expected, so the click has to write both: for
        // "Normal Button" they go from false and true to true and false.
        HomeController::easySelect = !c.easy;
        HomeController::timeSelect = !c.time;
        Open("Home");
        Object("Play Button").GetComponent<Button>()->Click();
        ASSERT_TRUE(ModePanel().activeSelf());
        Object(c.button).GetComponent<Button>()->Click();
        EXPECT_EQ(HomeController::easySelect, c.easy);
        EXPECT_EQ(HomeController::timeSelect, c.time);
        t.Frames(1);
        EXPECT_EQ(t.scene().name(), c.scene) << "loaded at once, without a fade";
    }
}

TEST_F(HomeControllerTest, TheCloseButtonHidesTheModePanel) {
    Open("Home");
    Object("Play Button").GetComponent<Button>()->Click();
    Object("Close Button").GetComponent<Button>()->Click();
    EXPECT_FALSE(ModePanel().activeSelf());
    // The mode buttons' scene load shows after one frame, so two frames would reveal a load
    // started here.
    t.Frames(2);
    EXPECT_EQ(t.scene().name(), "Home");
}

}  // namespace
}  // namespace snip
