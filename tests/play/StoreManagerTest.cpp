// The store screen through its real scene: which tab is open, the chosen marks and
// select buttons of both groups, the stored choice and the ruby label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/EngineSetup.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "play/StoreManager.h"
#include "support/TestApp.h"

namespace snip {
namespace {

// Opens the real store scene on an in-memory preference store and presses its buttons as a player
// would. SetUp clears the static state, then Open writes the starting keys, loads the scene and
// fetches the controller, so a case calls Open before it uses `store`. A choice lives in three
// places that have to agree: the stored keys, the static flags and the marks on screen. The cases
// check the first two right after a press and the full set of marks after a further frame.
class StoreManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        // The flags and the balance are static and outlive a test, so a choice left over from one
        // case would otherwise show up in the next.
        for (int k = 1; k <= 5; ++k) StoreManager::charFlag(k) = StoreManager::objFlag(k) = false;
        StoreManager::rubbies = 0;
        ASSERT_TRUE(LoadContent(t.app, std::string(SNIP_SOURCE_DIR) + "/data"));
    }
    /// Stores the keys that read 1 (the rest stay absent), opens the store and runs its first frame.
    void Open(const std::vector<std::string>& keysAtOne) {
        // The keys have to be in place before the scene loads, because the first frame already
        // marks items from them.
        for (auto& key : keysAtOne) PlayerPrefs::SetInt(key, 1);
        ASSERT_TRUE(t.app.LoadSceneNow("Store"));
        t.Frames(1);
        store = GameObject::Find("Store Controller")->GetComponent<StoreManager>();
        ASSERT_NE(store, nullptr);
    }
    /// The stored keys of a group that read 1, as their numbers.
    static std::vector<int> Stored(const std::array<const char*, 5>& keys) {
        std::vector<int> on;
        // An absent key and a stored 0 both read as 0 here. Cases that must tell them apart use
        // HasKey or a default of -1.
        for (int k = 1; k <= 5; ++k)
            if (PlayerPrefs::GetInt(keys[k - 1], 0) == 1) on.push_back(k);
        return on;
    }
    /// Fails unless exactly item `chosen` shows its mark and every other item its select button.
    static void ExpectMarked(const std::vector<Ref<GameObject>>& marks, const std::vector<Ref<GameObject>>& buttons,
                             int chosen) {
        ASSERT_EQ(marks.size(), 5u);
        ASSERT_EQ(buttons.size(), 5u);
        // Items count from 1 and the vectors from 0. With `chosen` 3, mark 3 is on and button 3
        // off, while items 1, 2, 4 and 5 show the reverse.
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(marks[k - 1]->activeSelf(), k == chosen) << "mark " << k;
            EXPECT_EQ(buttons[k - 1]->activeSelf(), k != chosen) << "select button " << k;
        }
    }
    // Goes through the Button component instead of calling the store, so the scene's wiring from
    // button to handler is tested too.
    static void Press(const Ref<GameObject>& button) { button->GetComponent<Button>()->Click(); }

    test::TestApp t;
    StoreManager* store = nullptr;
};

TEST_F(StoreManagerTest, AFreshInstallationOpensOnTheCreaturesWithTheFirstOfEachGroupChosen) {
    Open({"selectedChar1", "selectedObj1"});
    // Each tab has two looks, and exactly one of them is active: the Select object while its tab
    // is open, the DeSelect object while it is closed.
    EXPECT_TRUE(store->charactersSelect->activeSelf());
    EXPECT_FALSE(store->charactersDeSelect->activeSelf());
    EXPECT_FALSE(store->objectsSelect->activeSelf());
    EXPECT_TRUE(store->objectsDeSelect->activeSelf());
    EXPECT_TRUE(store->characterScroll->activeSelf());
    EXPECT_FALSE(store->objectScroll->activeSelf());
    ExpectMarked(store->selectedChar, store->selectChar, 1);
    ExpectMarked(store->selectedObj, store->selectObj, 1);

    // The candy tab's press swaps every look; the creatures tab's press swaps them back.
    Press(GameObject::Find("Candies Tab"));
    // No frame runs between the press and these checks, so the swap has to happen inside the click
    // itself.
    EXPECT_FALSE(store->charactersSelect->activeSelf());
    EXPECT_TRUE(store->charactersDeSelect->activeSelf());
    EXPECT_TRUE(store->objectsSelect->activeSelf());
    EXPECT_FALSE(store->objectsDeSelect->activeSelf());
    EXPECT_FALSE(store->characterScroll->activeSelf());
    EXPECT_TRUE(store->objectScroll->activeSelf());
    t.Frames(1);
    ExpectMarked(store->selectedObj, store->selectObj, 1);
    Press(GameObject::Find("Creatures Tab"));
    EXPECT_TRUE(store->charactersSelect->activeSelf());
    EXPECT_TRUE(store->characterScroll->activeSelf());
    EXPECT_FALSE(store->objectScroll->activeSelf());
}

TEST_F(StoreManagerTest, ChoosingMarksAtOnceAndTheOldMarkGoesAtTheNextRefresh) {
    struct Case {
        bool candy;
        int chosen;
    };
    // Each pass starts from an empty preference store and reopens the scene, so the creature
    // choice of the first pass cannot reach the candy pass.
    for (Case c : {Case{false, 3}, Case{true, 4}}) {
        SCOPED_TRACE(c.candy ? "candy" : "creature");
        PlayerPrefs::OpenInMemory();
        Open({"selectedChar1", "selectedObj1"});
        auto& marks = c.candy ? store->selectedObj : store->selectedChar;
        auto& buttons = c.candy ? store->selectObj : store->selectChar;
        const auto& keys = c.candy ? StoreManager::kObjKeys : StoreManager::kCharKeys;
        if (c.candy) Press(GameObject::Find("Candies Tab"));  // a closed tab's buttons take no press
        Press(buttons[c.chosen - 1]);
        // For creature 3, key 1 drops from 1 to 0 and key 3 becomes 1, which leaves {3} before any
        // frame has run.
        EXPECT_EQ(Stored(keys), std::vector<int>{c.chosen});
        for (int k = 1; k <= 5; ++k) EXPECT_TRUE(PlayerPrefs::HasKey(keys[k - 1])) << "0 is written, key " << k;
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(c.candy ? StoreManager::objFlag(k) : StoreManager::charFlag(k), k == c.chosen) << k;
        EXPECT_TRUE(marks[c.chosen - 1]->activeSelf());
        EXPECT_FALSE(buttons[c.chosen - 1]->activeSelf());
        // For this moment two items carry a mark, the old one and the new one; the press touches
        // only the chosen item's objects, and the next frame clears mark 1.
        EXPECT_TRUE(marks[0]->activeSelf()) << "the old mark stays until the refresh";
        t.Frames(1);
        ExpectMarked(marks, buttons, c.chosen);
        // The other group is untouched.
        EXPECT_EQ(Stored(c.candy ? StoreManager::kCharKeys : StoreManager::kObjKeys), std::vector<int>{1});
    }
}

TEST_F(StoreManagerTest, TheLowestOfSeveralStoredChoicesWinsAndTheOthersAreCleared) {
    Open({"selectedChar2", "selectedChar4", "selectedObj3", "selectedObj5"});
    EXPECT_EQ(Stored(StoreManager::kCharKeys), std::vector<int>{2});
    // The default of -1 shows that the losing key was overwritten with 0, not removed.
    EXPECT_EQ(PlayerPrefs::GetInt("selectedChar4", -1), 0);
    EXPECT_EQ(Stored(StoreManager::kObjKeys), std::vector<int>{3});
    EXPECT_EQ(PlayerPrefs::GetInt("selectedObj5", -1), 0);
    ExpectMarked(store->selectedChar, store->selectChar, 2);
    ExpectMarked(store->selectedObj, store->selectObj, 3);
    EXPECT_TRUE(StoreManager::selectedChar2 && !StoreManager::selectedChar4);
}

TEST_F(StoreManagerTest, WithNothingChosenNothingIsMarkedOrWritten) {
    Open({});
    for (int k = 1; k <= 5; ++k) {
        // Opening the store must not fill in zeros: a key stays absent until there is a choice to
        // record.
        EXPECT_FALSE(PlayerPrefs::HasKey(StoreManager::kCharKeys[k - 1]));
        EXPECT_FALSE(StoreManager::charFlag(k));
        EXPECT_FALSE(store->selectedChar[k - 1]->activeSelf());
        EXPECT_TRUE(store->selectChar[k - 1]->activeSelf());
    }
}

TEST_F(StoreManagerTest, TheRubyLabelFollowsTheBalanceEveryFrame) {
    StoreManager::rubbies = 37;
    Open({"selectedChar1", "selectedObj1"});
    EXPECT_EQ(store->rubbiesText->text, "37");
    // Only the static balance changes here and nothing tells the store, so the label can reach 5
    // only by reading the balance again during the frame.
    StoreManager::rubbies = 5;
    t.Frames(1);
    EXPECT_EQ(store->rubbiesText->text, "5");
}

}  // namespace
}  // namespace snip
