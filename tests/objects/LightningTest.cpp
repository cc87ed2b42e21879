// Lightning bands in small fixture levels: the region's phases (on for
// `activeTime`, off for as long, in game time), the candy killed when its rim
// enters an active band (with the bubble carrying it), a band that is off let
// through, and an empty bubble left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/HeadlessAudioBackend.h"
#include "objects/Bubble.h"
#include "objects/LightningRegion.h"
#include "objects/ObjectLevelFixture.h"
#include "rope/Candy.h"

namespace snip {
namespace {

class LightningTest : public test::ObjectLevelFixture {
protected:
    static LightningRegion* TheRegion() {
        GameObject* g = GameObject::Find("Band");
        return g ? g->GetComponent<LightningRegion>() : nullptr;
    }
    static bool BoltActive() { return GameObject::Find("Band")->transform()->GetChild(0)->gameObject()->activeSelf(); }
    /// One rope from (x, 3.6) to the candy at (x, 1.4) over a band at `band` with `fields`.
    void DropLevel(float x, const std::string& band, const std::string& fields = "{}") {
        char text[1024];
        std::snprintf(text, sizeof text,
                      R"({"level": 1, "creature": [2, -3.4], "candy": [%.2f, 1.4], "ropes": [{"anchor": [%.2f, 3.6]}],
            "stars": [[-2, 0], [-2, -1], [-2, -2]],
            "objects": [{"template": "LightningBand", "name": "Band", "position": %s,
                         "overrides": {"": {"LightningRegion": %s}}}]})",
                      x, x, band.c_str(), fields.c_str());
        PlayLevel(text);
    }
    /// Cuts the rope (at x) at `at` seconds and plays until `until`.
    void CutAt(float x, float at, float until) {
        char script[128];
        std::snprintf(script, sizeof script, "coords world\nat %.3f swipe %.2f 2.6 to %.2f 2.6 over 0.1\n", at, x - 0.8f,
                      x + 0.8f);
        PlayScriptUntil(script, until);
    }
};

struct PhaseCase {
    const char* name;
    const char* fields;
    std::vector<std::pair<float, bool>> expect;  // (seconds since the load, bolt on)
    friend void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }
};

class LightningPhaseTest : public LightningTest, public ::testing::WithParamInterface<PhaseCase> {};

// The bolt, the region's first child, is active exactly in the on phases; a pause
// (time scale 0) holds the phase.
TEST_P(LightningPhaseTest, SwitchesAtEveryPeriod) {
    const PhaseCase& c = GetParam();
    DropLevel(-1, "[1, 0]", c.fields);
    for (auto [at, on] : c.expect) {
        RunUntil(at);
        EXPECT_EQ(BoltActive(), on) << "at " << at << " s";
        EXPECT_EQ(TheRegion()->isOn, on) << "at " << at << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, LightningPhaseTest,
    ::testing::Values(PhaseCase{"Defaults", "{}",
                                {{0.1f, true}, {3.4f, true}, {3.6f, false}, {6.9f, false}, {7.1f, true}, {10.4f, true},
                                 {10.6f, false}, {31.4f, true}, {31.6f, false}}},
                      PhaseCase{"StartsOff", R"({"isOn": false, "activeTime": 2})",
                                {{0.1f, false}, {1.9f, false}, {2.1f, true}, {3.9f, true}, {4.1f, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LightningTest, APauseHoldsThePhase) {
    DropLevel(-1, "[1, 0]");
    RunUntil(3.0f);
    Time::timeScale = 0;
    t.Frames(120);
    Time::timeScale = 1;
    t.Frames(24);  // 3.4 s of game time
    EXPECT_TRUE(BoltActive());
    t.Frames(12);
    EXPECT_FALSE(BoltActive());
}

struct EntryCase {
    const char* name;
    float x;      // the candy's column; the band spans x -1 to 1 at y -0.6
    float cutAt;  // the candy reaches the band about 0.55 s after the cut
    bool dies;
    friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
};

class LightningEntryTest : public LightningTest, public ::testing::WithParamInterface<EntryCase> {};

// A band on for 3.5 s, off for 3.5: a candy entering it at about 4 s falls through,
// at about 7.5 s it is destroyed on entry; the rim (0.3) alone is enough.
TEST_P(LightningEntryTest, KillsOnEntryWhileOn) {
    const EntryCase& c = GetParam();
    DropLevel(c.x, "[0, -0.6]");
    Ref<Candy> candy = TheCandy();
    CutAt(c.x, c.cutAt, c.cutAt + 1.6f);
    EXPECT_EQ(!candy || candy->isDestroyed, c.dies);
    EXPECT_EQ(Plays("zap"), c.dies ? 1 : 0);
    EXPECT_EQ(Plays("candy_break"), c.dies ? 1 : 0);
    if (!c.dies) {
        ASSERT_TRUE(candy);
        EXPECT_LT(candy->transform()->position().y, -1.2f) << "fell past the band";
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, LightningEntryTest,
                         ::testing::Values(EntryCase{"OnAtTheStart", 0, 1.0f, true},
                                           EntryCase{"OffAtFourSeconds", 0, 3.45f, false},
                                           EntryCase{"OnAgainAtSevenAndAHalf", 0, 6.95f, true},
                                           EntryCase{"RimOverTheEnd", 1.2f, 1.0f, true},
                                           EntryCase{"ClearOfTheEnd", 1.4f, 1.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No rope: the candy drops into a bubble and rides up into an active band: the rim
// touches it, the bubble bursts, the candy goes, the level is lost.
TEST_F(LightningTest, ACarriedBubbleBurstsWithTheCandy) {
    PlayLevel(R"({"level": 1, "creature": [2, -3.4], "candy": [0, 0.6], "ropes": [],
        "stars": [[-2, 0], [-2, -1], [-2, -2]],
        "objects": [{"template": "Bubble", "name": "Bubble", "position": [0, 0]},
                    {"template": "LightningBand", "name": "Band", "position": [0, 2.4],
                     "overrides": {"": {"LightningRegion": {"activeTime": 20}}}}]})");
    Ref<Bubble> bubble = TheBubble();
    Ref<Candy> candy = TheCandy();
    RunUntil(0.4f);
    ASSERT_TRUE(bubble && bubble->isFlying);
    float lastY = CandyHeightWhenItGoes(3);
    EXPECT_FALSE(candy);
    EXPECT_FALSE(bubble);
    // The band's lower edge is at 2.28: the candy's rim reaches it at about 1.98.
    EXPECT_GT(lastY, 1.7f);
    EXPECT_LT(lastY, 2.0f);
    std::vector<std::string> clips = Clips();
    auto zap = std::find(clips.begin(), clips.end(), "zap");
    auto pop = std::find(clips.begin(), clips.end(), "bubble_break");
    auto burst = std::find(clips.begin(), clips.end(), "candy_break");
    ASSERT_NE(zap, clips.end());
    ASSERT_NE(pop, clips.end());
    ASSERT_NE(burst, clips.end());
    EXPECT_LT(pop - clips.begin(), burst - clips.begin()) << "the bubble first, then the candy";
    EXPECT_EQ(Plays("zap"), 1);
    RunUntil(3.5f);
    EXPECT_EQ(Named("level_lost").size(), 1u);
}

// A waiting bubble inside an active band is not touched: a lightning reacts to the
// candy only.
TEST_F(LightningTest, AnEmptyBubbleIsLeftAlone) {
    PlayLevel(R"({"level": 1, "creature": [2, -3.4], "candy": [-1.5, 1.4], "ropes": [{"anchor": [-1.5, 3.6]}],
        "stars": [[-2, 0], [-2, -1], [-2, -2]],
        "objects": [{"template": "Bubble", "name": "Bubble", "position": [1, 0]},
                    {"template": "LightningBand", "name": "Band", "position": [1, 0]}]})");
    Ref<Bubble> bubble = TheBubble();
    RunUntil(8);
    EXPECT_TRUE(bubble && !bubble->isDestroyed);
    EXPECT_EQ(Plays("zap"), 0);
    EXPECT_EQ(Plays("bubble_break"), 0);
    EXPECT_EQ(controller().status, MainController::Status::Playing);
}

// The candy hanging inside a band that is off is safe for the whole off phase.
// Switched on over a candy at rest, the band reports nothing (the engine has no
// contact for a body at rest); once the candy moves inside it, it is destroyed.
// The level checker keeps the candy from waiting inside a band.
TEST_F(LightningTest, ACandyInsideWhileOffIsSafeUntilItMovesInTheOnPhase) {
    // The chain settles the candy over the first two seconds; the band comes on after that.
    DropLevel(0, "[0, 1.4]", R"({"isOn": false, "activeTime": 3})");
    Ref<Candy> candy = TheCandy();
    RunUntil(2.95f);
    EXPECT_TRUE(candy && !candy->isDestroyed);
    RunUntil(3.3f);
    EXPECT_TRUE(BoltActive());
    EXPECT_TRUE(candy && !candy->isDestroyed) << "at rest when the band came on";
    EXPECT_EQ(Plays("zap"), 0);
    CutAt(0, 3.5f, 3.8f);
    EXPECT_TRUE(!candy || candy->isDestroyed);
    EXPECT_EQ(Plays("zap"), 1);
}

}  // namespace
}  // namespace snip
