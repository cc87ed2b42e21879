// The program headless on the bubble's and the blower's fixture levels (tests/data/objects):
// a bubble ride popped over the creature, and a gust that bends a falling candy into the
// mouth. Each is won with its one right action and lost without it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "play/LevelFixture.h"
#include "scenario/HeadlessLevel.h"
#include "support/TestFiles.h"

namespace snip {
namespace {

struct Attempt {
    const char* script;
    bool wins;
    int stars;
};

void PlayFixture(const char* name, const std::string& level, const Attempt& r) {
    ASSERT_FALSE(level.empty());
    auto run = test::PlayLevelHeadless(name, level, r.script);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.Summary()["errors"], 0) << run.out;
    auto won = run.Named("level_won");
    ASSERT_EQ(won.size(), r.wins ? 1u : 0u) << run.out;
    EXPECT_EQ(run.Named("level_lost").size(), r.wins ? 0u : 1u) << run.out;
    if (r.wins) {
        EXPECT_EQ(won[0]["stars"], r.stars);
    }
}

// Cut; the candy drops through a star into the bubble and rides up through the high star;
// pop it and the candy falls through the last star into the mouth. Unpopped it leaves the top.
TEST(BubbleBlowerScenario, BubbleRidePoppedOverTheCreature) {
    const std::string level = test::ObjectFixture("bubble");
    for (const Attempt& r : {Attempt{"at 1.0 swipe -1 3.0 to 1 3.0 over 0.2\nat 3.3 tap 0 3.25\n", true, 3},
                         Attempt{"at 1.0 swipe -1 3.0 to 1 3.0 over 0.2\n", false, 0}}) {
        SCOPED_TRACE(r.script);
        PlayFixture("bubble_ride", level, r);
    }
}

// Cut; the candy falls past the blower, and one tap as it passes the nozzle bends its fall
// into the mouth. Without the tap it misses to the left.
TEST(BubbleBlowerScenario, OneGustIntoTheMouth) {
    const std::string level = test::ObjectFixture("blower");
    for (const Attempt& r : {Attempt{"at 1.0 swipe -2 2.6 to -0.4 2.6 over 0.2\nat 1.68 tap -2.2 -0.8\n", true, 0},
                         Attempt{"at 1.0 swipe -2 2.6 to -0.4 2.6 over 0.2\n", false, 0}}) {
        SCOPED_TRACE(r.script);
        PlayFixture("one_gust", level, r);
    }
}

}  // namespace
}  // namespace snip
