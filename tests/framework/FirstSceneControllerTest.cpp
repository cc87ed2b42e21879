// The first scene's controller: first-run initialisation once, the back key.
#include "framework/FirstSceneController.h"
#include "framework/SceneFixture.h"

namespace snip {
namespace {

using FirstScene = test::SceneFixture;

// Starts the first scene's controller by adding it to a fresh object, then checks what it stores
// and how it answers the back key. The initialised flag and the identifiers outlive the
// controller, so destroying it and adding another stands for a second start of the game.
TEST_F(FirstScene, FirstRunStoresTheBuildIdentifiersOnce) {
    Settings::Use({{"ads", {{"admob_ios", "ios-unit"}, {"admob_android", ""}}}});
    // A value other than 60, so the check below proves that the controller sets the rate.
    t.app.targetFrameRate = 30;
    auto* a = t.scene().CreateObject("First")->AddComponent<FirstSceneController>();
    EXPECT_EQ(FirstSceneController::instance, a);
    EXPECT_EQ(t.app.targetFrameRate, 60);
    EXPECT_TRUE(CUtils::IsGameInitialzied());
    EXPECT_EQ(CUtils::GetAdmobIOS(), "ios-unit");
    EXPECT_FALSE(CPlayerPrefs::HasKey("admob_android")) << "empty identifiers are skipped";

    // The second start: already initialised, nothing is stored again.
    DestroyImmediate(a->gameObject());
    // A different identifier makes a second store visible: it would replace ios-unit.
    Settings::Use({{"ads", {{"admob_ios", "other-unit"}}}});
    t.scene().CreateObject("First again")->AddComponent<FirstSceneController>();
    EXPECT_EQ(CUtils::GetAdmobIOS(), "ios-unit");
}

TEST_F(FirstScene, BackKeyAsksToQuitEachTime) {
    t.scene().CreateObject("First")->AddComponent<FirstSceneController>();
    t.Frames(1);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
    t.app.nextInput().backKey = true;
    t.Frames(2);
    ASSERT_TRUE(Showing(DialogType::QuitGame));
    // Kept to tell the two questions apart, since both have the same kind.
    Ref<Dialog> first(DialogController::instance->current());
    t.app.nextInput().backKey = true;
    t.Frames(2);
    ASSERT_TRUE(Showing(DialogType::QuitGame));
    EXPECT_NE(DialogController::instance->current(), first.get()) << "a new question replaces the first";
}

}  // namespace
}  // namespace snip
