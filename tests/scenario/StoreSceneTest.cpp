// The store through the real scenes: a headless run picks a creature and a candy
// skin with taps and goes back home, and the choice is what the next level shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "play/LevelFixture.h"
#include "play/LevelManagement.h"
#include "rope/Candy.h"
#include "support/RunProgram.h"

namespace snip {
namespace {

// Screen pixels of the 1080 x 1920 design screen.
constexpr const char* kScript = R"(coords screen
at 0.3 tap 850 1532   # creature 5's select button
at 0.6 tap 785 330    # the candy tab
at 0.9 tap 850 1016   # candy skin 3's select button
at 1.2 tap 120 125    # back
)";

// Runs the game as a separate process, so the save folder is the only link back: the test seeds
// it, lets the taps change it, then reopens it to see what was stored.
TEST(StoreSceneScenario, TapsChooseACreatureAndACandyAndBackGoesHome) {
    auto dir = std::filesystem::temp_directory_path() / ("snip_store_" + std::to_string(::getpid()));
    // The process id keeps test processes running side by side apart; a folder left by an earlier
    // process with the same id is cleared first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // An installation that has been through the home screen's first run.
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()).ok());
    PlayerPrefs::SetInt("FirstTime", 1);
    PlayerPrefs::SetInt("selectedChar1", 1);
    PlayerPrefs::SetInt("selectedObj1", 1);
    // Closed before the run, because the child process opens the same save folder itself.
    PlayerPrefs::Close();
    std::ofstream(dir / "store.txt") << kScript;

    auto run = test::RunProgram({"--headless", "--frames", "120", "--scene", "Store", "--input",
                                 (dir / "store.txt").string(), "--data-dir", dir.string()});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto chosen = run.Named("skin_chosen");
    // Four taps but two choices: switching the tab and going back must not report a skin.
    ASSERT_EQ(chosen.size(), 2u) << run.out;
    EXPECT_EQ(chosen[0]["group"], "creature");
    EXPECT_EQ(chosen[0]["index"], 5);
    EXPECT_EQ(chosen[1]["group"], "candy");
    EXPECT_EQ(chosen[1]["index"], 3);
    auto loaded = run.Named("scene_loaded");
    // The first load is the Store scene asked for on the command line, so index 1 is where the
    // back tap led.
    ASSERT_EQ(loaded.size(), 2u) << run.out;
    EXPECT_EQ(loaded[1]["scene"], "Home");
    EXPECT_EQ(run.Summary()["errors"], 0) << run.out;

    ASSERT_TRUE(PlayerPrefs::Open(dir.string()).ok());
    for (int k = 1; k <= 5; ++k) {
        // The default of -1 tells a missing key from a stored 0. Creature 1 was seeded as 1, so
        // choosing creature 5 must also have written 0 over it.
        EXPECT_EQ(PlayerPrefs::GetInt("selectedChar" + std::to_string(k), -1), k == 5 ? 1 : 0) << k;
        EXPECT_EQ(PlayerPrefs::GetInt("selectedObj" + std::to_string(k), -1), k == 3 ? 1 : 0) << k;
    }
    PlayerPrefs::Close();
    // PlayerPrefs is shared by the whole process: it is pointed at memory before the folder goes,
    // so later tests do not depend on a deleted save.
    PlayerPrefs::OpenInMemory();
    std::filesystem::remove_all(dir);
}

class StoreToLevelScenario : public test::LevelFixture {};

// Clicks the buttons inside this process instead of tapping. The store and the level are separate
// scenes, so the level has to pick the choice up from what the store left behind.
TEST_F(StoreToLevelScenario, ALevelAfterChoosingCreature5ShowsOnlyChar05AndTheChosenCandy) {
    PlayerPrefs::SetInt("selectedChar1", 1);
    PlayerPrefs::SetInt("selectedObj1", 1);
    ASSERT_TRUE(t.app.LoadSceneNow("Store"));
    t.Frames(1);
    auto* store = GameObject::Find("Store Controller")->GetComponent<StoreManager>();
    // The list counts from 0, so at(4) is creature 5; at(1) below is likewise the second candy.
    store->selectChar.at(4)->GetComponent<Button>()->Click();
    GameObject::Find("Candies Tab")->GetComponent<Button>()->Click();
    store->selectObj.at(1)->GetComponent<Button>()->Click();
    t.Frames(1);

    Play(1);
    t.Frames(1);
    auto* levels = GameObject::Find("Game Controller")->GetComponent<LevelManagement>();
    Ref<GameObject> skins[] = {levels->char01, levels->char02, levels->char03, levels->char04, levels->char05};
    // k follows the tags, which count from 1, while the array counts from 0: k = 5 reads skins[4],
    // the one skin that must be active.
    for (int k = 1; k <= 5; ++k) {
        ASSERT_TRUE(skins[k - 1]) << k;
        EXPECT_EQ(skins[k - 1]->tag(), "Char0" + std::to_string(k));
        EXPECT_EQ(skins[k - 1]->activeSelf(), k == 5) << "Char0" << k;
    }
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Char05").size(), 1u);
    auto* candy = GameObject::FindWithTag("Candy");
    ASSERT_NE(candy, nullptr);
    auto* sprite = candy->GetComponent<Candy>()->objS.get();
    // Both pointers are checked with a fatal assertion, since the next line reads through them.
    ASSERT_TRUE(sprite && sprite->sprite);
    EXPECT_EQ(sprite->sprite->name, "candy_dots");
}

}  // namespace
}  // namespace snip
