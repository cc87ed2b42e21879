// The program headless on the slide rail's fixture level (tests/data/objects/slide.json):
// the handle dragged over the creature carries the candy there, and a cut drops it in.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "play/LevelFixture.h"
#include "scenario/HeadlessLevel.h"

namespace snip {
namespace {

struct SlideAttempt {
    const char* what;
    const char* script;
    bool wins;
};

TEST(SlideScenario, TheHandleCarriesTheCandyOverTheCreature) {
    std::ifstream in(std::string(SNIP_SOURCE_DIR) + "/tests/data/objects/slide.json");
    std::stringstream level;
    level << in.rdbuf();
    ASSERT_FALSE(level.str().empty());
    const SlideAttempt attempts[] = {
        {"dragged, then cut", "at 0.6 drag -1.3 3.2 to 1.3 3.2 over 2.7\nat 4.0 swipe 0.6 2.4 to 2.0 2.4 over 0.2\n", true},
        {"cut where it hangs", "at 4.0 swipe -2.0 2.4 to -0.6 2.4 over 0.2\n", false},
        // The pointer slides down onto the rope and along it while the handle is held: the
        // drag cuts nothing, and the candy is still hanging when the run ends.
        {"the drag's pointer sweeps below across the rope", "at 0.6 drag -1.3 3.2 to -1.3 2.4 over 0.3 to 1.3 2.4 over 2.4\n",
         false},
    };
    for (const SlideAttempt& a : attempts) {
        SCOPED_TRACE(a.what);
        auto run = test::PlayLevelHeadless("slide_rail", level.str(), a.script);
        ASSERT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(run.Summary()["errors"], 0) << run.out;
        auto won = run.Named("level_won");
        ASSERT_EQ(won.size(), a.wins ? 1u : 0u) << run.out;
        if (a.wins) {
            EXPECT_EQ(won[0]["stars"], 3);
            bool slideSound = false;
            for (auto& e : run.Named("sound")) slideSound |= e["clip"] == "slide";
            EXPECT_TRUE(slideSound) << "taking the handle plays the slide sound";
        }
        if (std::string(a.what).find("sweeps") != std::string::npos) {
            EXPECT_TRUE(run.Named("cut").empty()) << run.out;
            EXPECT_TRUE(run.Named("level_lost").empty()) << "still hanging: " << run.out;
        }
    }
}

}  // namespace
}  // namespace snip
