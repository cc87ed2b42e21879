// Each level object in a small fixture level (tests/data/objects), played through
// the real level scene with an input script: a standing spike kills on the core
// and lets the rim brush past, a gliding and a spinning spike kill only when
// they are in the way, a float bounces the candy into the mouth, a lightning band
// lets the candy through only while it is off, an orbiting spike only on its far
// side; a rope's moving anchor carries the candy along its dusted track; a portal
// pair takes the drop over to the creature. One of them runs
// in the headless program as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/GameObject.h"
#include "play/LevelFixture.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace snip {
namespace {

struct ObjectCase {
    const char* name;
    const char* fixture;
    // An edit of the fixture (empty: none): `from` replaced by `to`.
    const char* from;
    const char* to;
    float cutAt;  // a swipe across the rope at y 2.6, at this time
    float ropeX;
    bool wins;
    const char* sound;  // a clip the run must play
    const char* track;  // the moving hazard whose "Dust" child shows its track (empty: none)
    int dust;           // pieces on that track
    friend void PrintTo(const ObjectCase& c, std::ostream* os) { *os << c.name; }
};

class LevelObjectsTest : public test::LevelFixture, public ::testing::WithParamInterface<ObjectCase> {};

TEST_P(LevelObjectsTest, PlaysOutAsTheObjectDecides) {
    const ObjectCase& c = GetParam();
    test::TempContent content(std::string("level_objects_") + c.name);
    ASSERT_TRUE(LoadContent(t.app, content.dir()));
    std::string level = test::ObjectFixture(c.fixture);
    ASSERT_FALSE(level.empty());
    if (*c.from) {
        auto at = level.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        level.replace(at, std::string(c.from).size(), c.to);
    }
    content.WriteLevel("001", level);
    auto& audio = static_cast<HeadlessAudioBackend&>(Audio::backend());
    audio.ClearRecords();
    Play(1);
    char script[128];
    std::snprintf(script, sizeof script, "coords world\nat %.2f swipe %.2f 2.6 to %.2f 2.6 over 0.15\n", c.cutAt,
                  c.ropeX - 1.0f, c.ropeX + 1.0f);
    PlayScript(script, std::max(360, static_cast<int>((c.cutAt + 4.0f) * 60)));
    EXPECT_EQ(Named("cut").size(), 1u);
    EXPECT_EQ(Named("level_won").size(), c.wins ? 1u : 0u);
    EXPECT_EQ(Named("level_lost").size(), c.wins ? 0u : 1u);
    int played = 0;
    for (auto& r : audio.records()) played += r.clip == c.sound;
    EXPECT_GE(played, 1) << c.sound;
    if (*c.track) {
        GameObject* hazard = GameObject::Find(c.track);
        ASSERT_TRUE(hazard) << c.track;
        // A hazard's track is its "Dust" child; a moving anchor's track object holds the pieces itself.
        Transform* dust = hazard->transform()->Find("Dust");
        if (!dust || dust->childCount() == 0) dust = hazard->transform();
        int pieces = 0;
        for (Transform* piece : dust->children()) pieces += piece->gameObject()->name() == "Dust";
        EXPECT_EQ(pieces, c.dust);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LevelObjectsTest,
    ::testing::Values(ObjectCase{"SpikeRimBrushes", "spikes", "", "", 1.0f, 0, true, "cut", "", 0},
                      ObjectCase{"SpikeUnderTheDrop", "spikes", "[0.75, -1.2]", "[0, -1.2]", 1.0f, 0, false,
                                 "spike_hit", "", 0},
                      // The track of 3.6 units gets 18 pieces; the spinner's circle of radius 0.85, 26.
                      ObjectCase{"PatrolPassedBefore", "spike_line", "", "", 1.0f, 0, true, "cut", "Patrol", 18},
                      ObjectCase{"PatrolInTheWay", "spike_line", "", "", 1.9f, 0, false, "spike_hit", "Patrol", 18},
                      ObjectCase{"WindmillUpright", "spinner", "", "", 0.8f, 0.5f, true, "cut", "Windmill", 26},
                      ObjectCase{"WindmillFlat", "spinner", "", "", 2.3f, 0.5f, false, "spike_hit", "Windmill", 26},
                      ObjectCase{"FloatBouncesIn", "float", "", "", 1.0f, -1.2f, true, "boing", "", 0},
                      // The band is on for the first 3.5 s, off for the next 3.5.
                      ObjectCase{"LightningOn", "lightning", "", "", 1.0f, 0, false, "zap", "", 0},
                      ObjectCase{"LightningOff", "lightning", "", "", 4.0f, 0, true, "cut", "", 0},
                      // The orbit of radius 1 gets 31 pieces; the hook's track of 3 units 15, its circle of
                      // radius 0.8 25.
                      ObjectCase{"OrbitAtTheTop", "spike_orbit", "", "", 1.0f, 0, false, "spike_hit", "Orbit", 31},
                      ObjectCase{"OrbitFarSide", "spike_orbit", "", "", 2.5f, 0, true, "cut", "Orbit", 31},
                      ObjectCase{"HookOverTheCreature", "hook_line", "", "", 3.2f, 0.6f, true, "cut", "Track 1", 15},
                      ObjectCase{"HookTooEarly", "hook_line", "", "", 1.0f, -0.9f, false, "cut", "Track 1", 15},
                      ObjectCase{"CirclingHook", "hook_circle", "", "", 1.0f, 0.5f, true, "cut", "Track 1", 25},
                      ObjectCase{"PortalTakesTheDrop", "portal", "", "", 1.0f, -1.2f, true, "portal", "", 0},
                      ObjectCase{"PortalMissed", "portal", "[-1.2, -1.2]", "[-0.3, -1.2]", 1.0f, -1.2f, false, "cut",
                                 "", 0},
                      // Out of the exit and past the creature: leaving the screen still loses.
                      ObjectCase{"PortalExitFallsOut", "portal", "[1.4, -3.4]", "[-1.8, -3.4]", 1.0f, -1.2f, false,
                                 "portal", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The headless program on the spike fixture: the candy breaks on the bar with the
// hit sound and the break sound, and the level is lost.
TEST(LevelObjectsProgram, SpikeBreaksTheCandyHeadless) {
    test::TempContent content("level_objects_run");
    std::string level = test::ObjectFixture("spikes");
    level.replace(level.find("[0.75, -1.2]"), 12, "[0, -1.2]");
    content.WriteLevel("001", level);
    std::ofstream(content.dir() + "/cut.txt") << "coords world\nat 1.0 swipe -1 2.6 to 1 2.6 over 0.15\n";
    auto run = test::RunProgram({"--headless", "--content", content.dir(), "--level", "1", "--frames", "240", "--input",
                                 content.dir() + "/cut.txt", "--data-dir", content.dir() + "/save"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.Summary()["errors"], 0) << run.out;
    ASSERT_EQ(run.Named("level_lost").size(), 1u) << run.out;
    std::vector<std::string> clips;
    for (auto& s : run.Named("sound")) clips.push_back(s["clip"]);
    auto hit = std::find(clips.begin(), clips.end(), "spike_hit");
    ASSERT_NE(hit, clips.end()) << run.out;
    EXPECT_NE(std::find(hit, clips.end(), "candy_break"), clips.end()) << "the candy breaks after the hit";
}

}  // namespace
}  // namespace snip
