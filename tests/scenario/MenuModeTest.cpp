// `--mode` with `--scene NAME` runs a selection screen on its own: the mode flags are
// set as the home screen's mode buttons would set them.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/app/HeadlessRunner.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/LevelRun.h"
#include "play/HomeController.h"
#include "play/LevelController.h"
#include "support/TestApp.h"

namespace snip {
namespace {

// Runs the headless runner inside the test process, with preferences in memory, and searches the
// text it writes. The runner's hook lists and the home screen's mode flags are shared by the whole
// process, so SetUp copies the lists and clears the flags, and TearDown puts both back. A test
// fills the options, calls InstallMode on them, and only then calls Run.
class MenuModeScenario : public ::testing::Test {
protected:
    void SetUp() override {
        savedStart_ = HeadlessRunner::beforeStart();
        savedSummary_ = HeadlessRunner::summaryFields();
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::DeleteAll();
        ASSERT_TRUE(LoadContent(t.app, std::string(SNIP_SOURCE_DIR) + "/data"));
        HomeController::easySelect = HomeController::timeSelect = false;
    }
    void TearDown() override {
        HeadlessRunner::beforeStart() = savedStart_;
        HeadlessRunner::summaryFields() = savedSummary_;
        HomeController::easySelect = HomeController::timeSelect = false;
    }
    std::string Run(HeadlessOptions& options) {
        std::ostringstream out;
        // EXPECT rather than ASSERT, so the output is still returned after a failed run.
        EXPECT_EQ(HeadlessRunner::Run(t.app, options, out), 0);
        return out.str();
    }

    test::TestApp t;
    std::vector<std::function<void(Application&)>> savedStart_;
    std::vector<std::function<void(nlohmann::json&)>> savedSummary_;
};

TEST_F(MenuModeScenario, ASelectionScreenRunsOnItsOwnInEitherMode) {
    // Raises time-mode progress only. Normal mode must still show 1, so a screen reading the wrong
    // mode's progress is caught.
    LevelController::SetUnlockLevelTime(3);
    struct Case {
        LevelRun::Mode mode;
        const char* scene;
        const char* shown;
    };
    for (Case c : {Case{LevelRun::Mode::Normal, "SelectLevel", R"("mode":"normal")"},
                   Case{LevelRun::Mode::Time, "SelectLevel Time", R"("mode":"time")"}}) {
        SCOPED_TRACE(c.scene);
        HeadlessOptions options;
        options.frames = 3;
        options.scene = c.scene;
        LevelRun::InstallMode(options, c.mode);
        // Checked before Run: InstallMode sets the flags at once when a scene is named.
        EXPECT_EQ(HomeController::easySelect, c.mode == LevelRun::Mode::Normal);
        EXPECT_EQ(HomeController::timeSelect, c.mode == LevelRun::Mode::Time);
        std::string out = Run(options);
        // Matches the raw text, so "mode" must directly follow "event" with no spaces between.
        EXPECT_NE(out.find(std::string(R"("event":"level_select",)") + c.shown), std::string::npos) << out;
        EXPECT_NE(out.find(c.mode == LevelRun::Mode::Time ? R"("unlocked_level":3)" : R"("unlocked_level":1)"),
                  std::string::npos)
            << out;
        // Back to the saved lists, so hooks left from the normal pass cannot act in the time pass.
        HeadlessRunner::beforeStart() = savedStart_;
        HeadlessRunner::summaryFields() = savedSummary_;
    }
}

TEST_F(MenuModeScenario, WithoutANamedSceneTheHomeScreenPicksTheMode) {
    HeadlessOptions options;
    // options.scene is left unset, so even with Time requested both flags stay as SetUp cleared
    // them.
    LevelRun::InstallMode(options, LevelRun::Mode::Time);
    EXPECT_FALSE(HomeController::easySelect);
    EXPECT_FALSE(HomeController::timeSelect);
}

}  // namespace
}  // namespace snip
