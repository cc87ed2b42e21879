// Scene changes through CUtils, the persistent object and the scene entry counter.
#include <ctime>

#include "engine/core/Random.h"
#include "engine/data/SceneLoader.h"
#include "framework/BaseController.h"
#include "framework/CUtils.h"
#include "framework/DonotDestroyOnLoad.h"
#include "framework/GotoScene.h"
#include "framework/Music.h"
#include "framework/ScreenFader.h"
#include "framework/SceneFixture.h"

namespace snip {
namespace {

using SceneLoad = test::SceneFixture;

// Counts live root objects of that name. Destroyed objects and children are left out, so a
// persistent object that was duplicated by a load shows up as 2.
int CountNamed(Scene& s, const std::string& name) {
    int n = 0;
    for (GameObject* r : s.roots()) n += r->alive() && r->name() == name;
    return n;
}

// With false as the second argument no fade runs, yet the swap still needs one frame, hence a
// Frames(1) after each call. A reload of the current scene raises sceneLoaded like any other load,
// which gives the second Menu at the end of the list.
TEST_F(SceneLoad, ByIndexAndNameWithoutFaderAtTheEndOfTheFrame) {
    ASSERT_TRUE(t.app.LoadSceneNow("Menu"));
    CUtils::LoadScene(1, false);
    EXPECT_EQ(t.scene().name(), "Menu") << "the swap waits for the end of the frame";
    t.Frames(1);
    EXPECT_EQ(t.scene().name(), "Level");
    CUtils::LoadScene("Menu", false);
    t.Frames(1);
    EXPECT_EQ(t.scene().name(), "Menu");
    CUtils::ReloadScene(false);
    t.Frames(1);
    EXPECT_EQ(loads, (std::vector<std::string>{"Menu", "Level", "Menu", "Menu"}));
}

TEST_F(SceneLoad, UnknownSceneIsReportedAndTheCurrentOneStays) {
    ASSERT_TRUE(t.app.LoadSceneNow("Menu"));
    // Capturing starts after the good load, so the two errors expected below are one for index 7
    // and one for the unknown name.
    LogCapture log;
    CUtils::LoadScene(7, false);
    CUtils::LoadScene("Nowhere", true);  // the fader runs, then the load is refused
    t.Seconds(1);
    EXPECT_EQ(t.scene().name(), "Menu");
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << log.Dump();
}

TEST_F(SceneLoad, FadeNeedsAFaderAndNothingLoadsWithoutOne) {
    ASSERT_TRUE(t.app.LoadSceneNow("Menu"));
    // The fader hangs below the persistent object, so destroying that object takes the fader too.
    // DestroyImmediate is needed because the next line checks for this without running a frame.
    DestroyImmediate(DonotDestroyOnLoad::instance->gameObject());
    ASSERT_FALSE(ScreenFader::instance);
    // The error comes out of the call itself. The second of waiting afterwards shows that no load
    // was queued before it was raised.
    EXPECT_THROW(CUtils::LoadScene(1, true), NullReferenceError);
    t.Seconds(1);
    EXPECT_EQ(t.scene().name(), "Menu");
}

// One direct load and two reloads make three entries. The count is stored under numof_enter_scene_
// plus the scene name, and the controller of the newest scene reports the same number.
TEST_F(SceneLoad, EntryCounterAndOnePersistentObjectAcrossLoads) {
    ASSERT_TRUE(t.app.LoadSceneNow("Level"));
    // Taken before the reloads, so the comparisons further down can tell the first object from a
    // replacement.
    Ref<DonotDestroyOnLoad> first = DonotDestroyOnLoad::instance;
    ASSERT_TRUE(first);
    for (int i = 0; i < 2; ++i) {
        CUtils::ReloadScene(false);
        t.Frames(1);
    }
    EXPECT_EQ(CUtils::GetNumofEnterScene("Level"), 3);
    EXPECT_EQ(CPlayerPrefs::GetInt("numof_enter_scene_Level"), 3);
    auto* controller = t.scene().FindObjectOfType<BaseController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->numofEnterScene(), 3);
    EXPECT_EQ(DonotDestroyOnLoad::instance, first.get()) << "the first persistent object keeps running";
    EXPECT_EQ(CountNamed(t.scene(), "DonotDestroyOnLoad"), 1);

    // A second copy made by hand destroys itself at once.
    GameObject* copy = t.scene().Instantiate(*TemplateLibrary::Get("DonotDestroyOnLoad"));
    // No frame runs between Instantiate and this check: the copy is already dead when the call
    // returns, and instance still points at the first object.
    EXPECT_FALSE(copy->alive());
    EXPECT_EQ(DonotDestroyOnLoad::instance, first.get());
    // The fader's topmost parent is the persistent object, which is how it survives a scene
    // change.
    EXPECT_EQ(ScreenFader::instance->gameObject()->transform()->root()->gameObject(), first->gameObject());
}

// The wait of 0.7 s covers the 0.5 s fade that precedes a new track. After the reload the new
// scene's controller names Main1 again; the player outlived the load and already sounds it, so
// played gains no second start.
TEST_F(SceneLoad, ControllerFirstFrameSavesAndPlaysTheSceneMusic) {
    ASSERT_TRUE(t.app.LoadSceneNow("Menu"));
    t.Seconds(0.7f);
    EXPECT_EQ(Music::instance->currentType(), Music::Type::Main1);
    EXPECT_EQ(std::count(played.begin(), played.end(), "music_main1"), 1);
    CUtils::ReloadScene(false);
    t.Seconds(0.7f);
    EXPECT_EQ(std::count(played.begin(), played.end(), "music_main1"), 1) << "the same track goes on across the load";
}

// Index 1 is Level in the fixture's list. Another key comes first, to show that the component
// compares the key and does not react to any press.
TEST_F(SceneLoad, GotoSceneOnItsKey) {
    ASSERT_TRUE(t.app.LoadSceneNow("Menu"));
    auto* g = t.scene().CreateObject("Key")->AddComponent<GotoScene>();
    g->sceneIndex = 1;
    g->useKeyCode = true;
    g->keyCode = "space";
    t.app.nextInput().keysDown = {"return"};
    t.Frames(1);
    EXPECT_EQ(t.scene().name(), "Menu");
    t.app.nextInput().keysDown = {"space"};
    t.Frames(1);
    EXPECT_EQ(t.scene().name(), "Level");
}

// A scene that was never entered counts as 0. IncreaseNumofEnterScene returns the new value, not
// the old one: 0 gives 1, and a stored 41 gives 42.
TEST_F(SceneLoad, InitFlagAndEnterCountDefaults) {
    EXPECT_FALSE(CUtils::IsGameInitialzied());
    EXPECT_EQ(CUtils::GetNumofEnterScene("Home"), 0);
    CUtils::SetInitGame();
    EXPECT_TRUE(CUtils::IsGameInitialzied());
    EXPECT_EQ(CUtils::IncreaseNumofEnterScene("Home"), 1);
    CUtils::SetNumofEnterScene("Home", 41);
    EXPECT_EQ(CUtils::IncreaseNumofEnterScene("Home"), 42);
}

TEST(SceneUtils, CurrentTimeIsLocalAndRandomPickCoversTheList) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Local time here means the Unix time shifted by the zone's offset: at UTC+2, tm_gmtoff adds
    // 7200 seconds. The tolerance of 5 s covers the gap between the two clock readings.
    EXPECT_NEAR(CUtils::GetCurrentTime(), static_cast<double>(now + local.tm_gmtoff), 5.0);

    Random::Seed(3);
    std::vector<int> items{10, 20, 30};
    std::vector<int> seen(3);
    // Dividing by 10 and taking 1 off turns the items 10, 20 and 30 into the slots 0, 1 and 2.
    // About 100 draws are expected for each, so the bound of 60 leaves wide room for chance.
    for (int i = 0; i < 300; ++i) ++seen[static_cast<size_t>(CUtils::GetRandom(items) / 10 - 1)];
    for (int n : seen) EXPECT_GT(n, 60) << "each element drawn about a third of the time";
    EXPECT_THROW(CUtils::GetRandom(std::vector<int>{}), std::out_of_range);
}

}  // namespace
}  // namespace snip
