// The level selection screens through the real scenes: which page shows, the open,
// locked and star looks of the buttons, the star gate, and that each mode shows
// only its own records.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "framework/DialogController.h"
#include "framework/ScreenFader.h"
#include "play/LevelController.h"
#include "play/SelectLevelController.h"
#include "play/SelectLevelFixture.h"

namespace snip {
namespace {

using test::MenuFixture;

// Opens the selection scenes with prepared records and checks what the level buttons, the counters
// and the pager show. The mode lives in static flags that outlast a scene load, so Select and the
// record setters come before the scene is opened, and the buttons are then read through the small
// helpers. Pressing a button is judged by its effects: the current level, the dialog, the sound
// events and the pending fade.
class SelectLevelTest : public MenuFixture {
protected:
    enum class LevelRunMode { Normal, Time };
    // Both flags are written each time, so a mode left on by an earlier pass of a loop cannot
    // remain beside the new one.
    void Select(LevelRunMode mode) {
        HomeController::easySelect = mode == LevelRunMode::Normal;
        HomeController::timeSelect = mode == LevelRunMode::Time;
    }
    SelectLevelController& Controller() { return *t.scene().FindObjectOfType<SelectLevelController>(); }
    // This overload hides the fixture's Open for scene names, which is why the tests write
    // MenuFixture::Open to load a scene.
    bool Open(int level) { return LevelAt(level).cButton->IsActive(); }
    bool Interactable(int level) { return LevelAt(level).cButton->button->interactable(); }
    bool NumberShown(int level) { return LevelAt(level).cButton->buttonText->activeSelf(); }
    int StarsShown(int level) {
        int n = 0;
        // Counts through the hierarchy, so a star that is itself active under a switched-off
        // parent does not count as shown.
        for (auto& s : LevelAt(level).stars) n += s->activeInHierarchy();
        return n;
    }
    void Press(int level) { LevelAt(level).cButton->button->Click(); }
};

TEST_F(SelectLevelTest, FreshInstallationOfEitherModeShowsOnlyLevelOneOpen) {
    for (auto [mode, scene] : {std::pair{LevelRunMode::Normal, "SelectLevel"},
                               std::pair{LevelRunMode::Time, "SelectLevel Time"}}) {
        SCOPED_TRACE(scene);
        // The second mode must also start from empty data, whatever the first pass saved.
        PlayerPrefs::DeleteAll();
        Select(mode);
        MenuFixture::Open(scene);
        EXPECT_EQ(Pager().indexH, 0);
        EXPECT_TRUE(Shows("Page 1"));
        EXPECT_EQ(Controller().numStarText->text, "0");
        EXPECT_EQ(Controller().numRubyText->text, "0");
        EXPECT_TRUE(Open(1));
        EXPECT_TRUE(Interactable(1));
        EXPECT_EQ(LevelAt(1).cButton->buttonText->GetComponent<Text>()->text, "1");
        EXPECT_EQ(StarsShown(1), 0);
        // The sample includes both sides of the first page boundary (20 and 21) and the last
        // button.
        for (int level : {2, 5, 6, 20, 21, 100}) {
            SCOPED_TRACE(level);
            EXPECT_FALSE(Open(level));
            EXPECT_FALSE(Interactable(level));
            EXPECT_FALSE(NumberShown(level)) << "a locked button shows no number";
            EXPECT_FALSE(LevelAt(level).starRoot->activeSelf());
        }
    }
}

TEST_F(SelectLevelTest, ShowsThePageOfTheNewestLevel) {
    struct Case {
        int unlocked, page;
    };
    // With 20 levels to a page, the page is (unlocked - 1) / 20: 20 gives 0 and 21 gives 1. An
    // unlock level of 101, one past the last button, would give page 5 and must stay on 4.
    for (Case c : {Case{1, 0}, Case{20, 0}, Case{21, 1}, Case{100, 4}, Case{101, 4}}) {
        SCOPED_TRACE(c.unlocked);
        LevelController::SetUnlockLevel(c.unlocked);
        Select(LevelRunMode::Normal);
        MenuFixture::Open("SelectLevel");
        EXPECT_EQ(Pager().indexH, c.page);
        // Five pages have four steps between them, so page 1 rests at 0.25 and page 4 at 1.
        EXPECT_NEAR(Pager().scroll->horizontalNormalizedPosition(), c.page / 4.0f, 1e-4f);
        EXPECT_TRUE(Shows("Page " + std::to_string(c.page + 1)));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Pager().indicators[static_cast<size_t>(i)]->activeSelf(), i == c.page);
    }
}

TEST_F(SelectLevelTest, AButtonShowsTheBestStarsOfItsLevel) {
    LevelController::SetUnlockLevel(4);
    LevelController::SetNumStar(1, 3);
    LevelController::SetNumStar(2, 2);
    LevelController::SetNumStar(3, 1);
    Select(LevelRunMode::Normal);
    MenuFixture::Open("SelectLevel");
    EXPECT_EQ(StarsShown(1), 3);
    EXPECT_EQ(StarsShown(2), 2);
    auto& two = LevelAt(2).stars;
    // Stars fill from the first one on, so two stars means indexes 0 and 1, not just any two.
    EXPECT_TRUE(two[0]->activeSelf());
    EXPECT_TRUE(two[1]->activeSelf());
    EXPECT_FALSE(two[2]->activeSelf());
    EXPECT_EQ(StarsShown(3), 1);
    // The newest level is open but has no record yet.
    EXPECT_EQ(StarsShown(4), 0);
    EXPECT_TRUE(Open(4));
}

TEST_F(SelectLevelTest, TheTimeModeScreenShowsTimeRecordsOnly) {
    // The two modes get different numbers (unlock 5 against 2, total 3 against 1), so a value read
    // from the wrong mode cannot pass unnoticed.
    LevelController::SetUnlockLevel(5);
    LevelController::SetNumStar(1, 3);
    LevelController::SetTotalStar(3);
    LevelController::SetUnlockLevelTime(2);
    LevelController::SetNumStarTime(1, 1);
    LevelController::SetTotalStarTime(1);
    Select(LevelRunMode::Time);
    MenuFixture::Open("SelectLevel Time");
    EXPECT_EQ(Controller().numStarText->text, "1");
    EXPECT_EQ(StarsShown(1), 1);
    EXPECT_TRUE(Open(2));
    EXPECT_FALSE(Open(3)) << "normal-mode progress opens no time-mode level";
    // "Next" from a time-mode level comes back to build index 1, which then looks like time mode too.
    MenuFixture::Open("SelectLevel");
    // The screen follows the mode flag, which is still set, and not the name of the scene that was
    // loaded.
    EXPECT_EQ(Controller().numStarText->text, "1");
    EXPECT_TRUE(Controller().timeLook->activeSelf());
    EXPECT_FALSE(Controller().normalLook->activeSelf());
}

TEST_F(SelectLevelTest, LevelTwentyOneWaitsForTenStars) {
    struct Case {
        int total;
        bool starts;
    };
    // 9 and 10 stand on either side of the gate, so the limit itself must let the player through.
    for (Case c : {Case{9, false}, Case{10, true}}) {
        SCOPED_TRACE(c.total);
        PlayerPrefs::DeleteAll();
        LevelController::SetUnlockLevel(22);
        LevelController::SetTotalStar(c.total);
        // Level 3 serves as a marker: a refused press leaves it in place, and a press that starts
        // the level replaces it with 21.
        LevelController::SetCurrentLevel(3);
        Select(LevelRunMode::Normal);
        MenuFixture::Open("SelectLevel");
        LevelAt(21).available = true;  // as once the level set reaches page 2
        // Run again by hand so that the button works out its state from the changed flag.
        LevelAt(21).Start();
        ASSERT_TRUE(Interactable(21));
        // Events from opening the screen are dropped, so the sound count covers only the press.
        events.clear();
        Press(21);
        EXPECT_EQ(Shows("You need to collect at least 10 stars to continue"), !c.starts);
        EXPECT_EQ(DialogController::instance->IsDialogShowing(DialogType::Ok), !c.starts);
        EXPECT_EQ(LevelController::GetCurrentLevel(), c.starts ? 21 : 3);
        EXPECT_EQ(ButtonSounds(), c.starts ? 1 : 0) << "the button sound plays only when the level starts";
        EXPECT_EQ(ScreenFader::instance->sceneChangePending(), c.starts) << "the fade to the level scene";
    }
}

TEST_F(SelectLevelTest, ALevelTheGameDoesNotHaveYetStaysLocked) {
    // The first level without a file, whichever that is as levels are added.
    int missing = 2;
    // The search starts at 2, so the level before the missing one is at least level 1, which has a
    // button.
    for (char file[32];; ++missing) {
        std::snprintf(file, sizeof file, "/data/levels/%03d.json", missing);
        if (!std::filesystem::exists(std::string(SNIP_SOURCE_DIR) + file)) break;
    }
    if (missing > 100) GTEST_SKIP() << "every level has its file";
    int before = missing - 1;
    // Unlocking two levels beyond the gap leaves the absent file as the only reason for the lock.
    // If level 31 were missing, the unlock level would be 33.
    LevelController::SetUnlockLevel(missing + 2);
    LevelController::SetCurrentLevel(before);
    Select(LevelRunMode::Normal);
    MenuFixture::Open("SelectLevel");
    EXPECT_TRUE(Open(before));
    EXPECT_FALSE(LevelAt(missing).available);
    EXPECT_FALSE(Open(missing));
    EXPECT_FALSE(Interactable(missing));
    EXPECT_TRUE(LevelAt(missing).comingSoon->activeSelf());
    EXPECT_FALSE(LevelAt(before).comingSoon->activeSelf());
    LevelAt(missing).OnClick();  // even called directly it starts nothing
    EXPECT_EQ(LevelController::GetCurrentLevel(), before);
    EXPECT_FALSE(ScreenFader::instance->sceneChangePending());
}

TEST_F(SelectLevelTest, EveryButtonKnowsItsLevelAndWhetherTheGameHasIt) {
    // The scenes are made by tools/make_select_scenes.py from the level files: run it again
    // after adding a level, or the new level stays "Soon".
    for (auto [mode, scene] : {std::pair{LevelRunMode::Normal, "SelectLevel"},
                               std::pair{LevelRunMode::Time, "SelectLevel Time"}}) {
        SCOPED_TRACE(scene);
        Select(mode);
        MenuFixture::Open(scene);
        for (int level = 1; level <= 100; ++level) {
            SCOPED_TRACE(level);
            char file[32];
            std::snprintf(file, sizeof file, "/data/levels/%03d.json", level);
            LevelButton& b = LevelAt(level);
            // The index counts from zero: level 21 has index 20.
            EXPECT_EQ(b.levelIndex(), level - 1) << "page and place give the level";
            EXPECT_EQ(b.available, std::filesystem::exists(std::string(SNIP_SOURCE_DIR) + file));
            // Had a copied button kept a reference to the object it was copied from, changing its
            // look would act on another button.
            EXPECT_EQ(b.cButton->gameObject(), b.gameObject()) << "the template's references stay in its copy";
        }
    }
}

TEST_F(SelectLevelTest, WithoutAModeTheScreenShowsNothingOfItsOwn) {
    MenuFixture::Open("SelectLevel");
    // SetUp leaves both mode flags off, so the screen has no mode to report.
    EXPECT_EQ(Count("level_select"), 0);
    EXPECT_TRUE(Open(2)) << "neither look applied: the data's default stays";
}

}  // namespace
}  // namespace snip
