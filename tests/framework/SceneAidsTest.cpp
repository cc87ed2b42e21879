// Development aids: Restart and DevelopmentOnly.
#include "framework/DevelopmentOnly.h"
#include "framework/Restart.h"
#include "framework/SceneFixture.h"

namespace snip {
namespace {

using SceneAids = test::SceneFixture;

// The load made by LoadSceneNow is the first entry in loads, so two fingers must leave the count
// at 1 and the third must bring it to 2.
TEST_F(SceneAids, RestartReloadsOnAThirdNewTouchOnly) {
    ASSERT_TRUE(t.app.LoadSceneNow("Level"));
    t.scene().CreateObject("Restart")->AddComponent<Restart>();
    // Replaces the next frame's touches with n fingers in one phase. Clearing first keeps fingers
    // from an earlier call out of the count; three fingers land at x 0, 100 and 200.
    auto touches = [&](int n, TouchPhase phase) {
        t.app.nextInput().touches.clear();
        for (int i = 0; i < n; ++i) t.app.nextInput().touches.push_back({i, {100.0f * i, 100}, phase});
    };
    touches(2, TouchPhase::Began);
    t.Frames(2);
    EXPECT_EQ(loads.size(), 1u);
    touches(3, TouchPhase::Began);
    t.Frames(1);
    EXPECT_EQ(loads.size(), 2u) << "three touches reload at once";
    // The reload swapped out the scene that held the first Restart, so the fresh scene needs its
    // own before held fingers can be tried.
    t.scene().CreateObject("Restart")->AddComponent<Restart>();
    touches(3, TouchPhase::Stationary);
    t.Frames(5);
    EXPECT_EQ(loads.size(), 2u) << "fingers kept on the screen do not reload again";
}

TEST_F(SceneAids, DevelopmentOnlySetsCoinsUnlockAndClears) {
    // With just the second flag set, unlockLevel goes to unlocked_level_time and unlocked_level
    // stays absent.
    DevelopmentOnly::selectedModes = [] { return DevelopmentOnly::SelectedModes{false, true}; };
    auto* d = t.scene().CreateObject("Dev")->AddComponent<DevelopmentOnly>();
    d->setRuby = true;
    d->ruby = 250;
    d->setUnlockLevel = true;
    d->unlockLevel = 37;
    t.Frames(1);
    EXPECT_EQ(CPlayerPrefs::GetInt("coins"), 250);
    EXPECT_EQ(CPlayerPrefs::GetInt("unlocked_level_time"), 37);
    EXPECT_FALSE(CPlayerPrefs::HasKey("unlocked_level")) << "only the selected mode";

    auto* clear = t.scene().CreateObject("Dev2")->AddComponent<DevelopmentOnly>();
    clear->setRuby = true;
    clear->ruby = 5;
    clear->clearAllPrefs = true;  // runs last: the coins just set go too
    t.Frames(1);
    EXPECT_FALSE(CPlayerPrefs::HasKey("coins"));
    EXPECT_FALSE(CPlayerPrefs::HasKey("unlocked_level_time"));
    // The hook is static and outlives the test, so it is put back to empty for the tests that
    // follow.
    DevelopmentOnly::selectedModes = nullptr;
}

}  // namespace
}  // namespace snip
