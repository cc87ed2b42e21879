// The checker's rules on a level's objects, on levels built from their files the
// way the game builds them: stars too near a spike (its motion and the star's bob
// counted), moving spikes without dust on their track, short floats, portals
// letting the candy out too close or out of view, gravity switches starting
// flipped or pressed twice while locked; the fixture levels of the objects pass.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/anim/AnimatorController.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Sprite.h"
#include "engine/storage/PlayerPrefs.h"
#include "levelcheck/ObjectLint.h"
#include "play/LevelBuilder.h"
#include "play/LevelFile.h"
#include "support/TestApp.h"

namespace snip::check {
namespace {

// One row of the table further down. A case expects no finding or exactly one, so its level may
// break a single rule at most. GoogleTest calls PrintTo to show the name; without it a failure
// would print the struct's raw bytes.
struct LintCase {
    const char* name;
    const char* objects;  // the level's "objects"
    const char* stars;    // its "stars"
    const char* finding;  // a part of the one finding expected (empty: none)
    friend void PrintTo(const LintCase& c, std::ostream* os) { *os << c.name; }
};

// Loads the shipped templates, animations and sprites, builds a level from its JSON text and lints
// it. TEST_P cases read their row through GetParam; a plain TEST_F on this fixture has no
// parameter, so it must not call GetParam.
class ObjectLintTest : public ::testing::TestWithParam<LintCase> {
protected:
    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        TemplateLibrary::SetFolder(SNIP_SOURCE_DIR "/data/templates");
        AnimatorControllers::SetDirectory(SNIP_SOURCE_DIR "/data/anim");
        Sprites::LoadSheet(SNIP_SOURCE_DIR "/data/art/sprites.json");
    }
    void TearDown() override {
        t.scene().Clear();
        TemplateLibrary::ClearCache();
    }
    // Builds the level and returns the findings on its objects.
    std::vector<std::string> Findings(const std::string& text) {
        LevelLoad load = LevelFile::Parse(text, "test.json");
        EXPECT_TRUE(load) << load.error;
        // A failed EXPECT does not leave the function, so this return keeps load.data from being
        // read after a refused parse. The made-up finding is neither empty nor an expected text,
        // so no case can take it for a good result.
        if (!load) return {"(did not load)"};
        // The findings name objects by path, as in 'Level 1/Spikes', so the expected texts depend
        // on this name.
        GameObject* level = t.scene().CreateForBuild("Level 1");
        LevelBuilder::Build(t.scene(), *load.data, level->transform());
        t.scene().Activate(level);
        // Only the stars are handed over in the layout; ropes, rails and objects reach the rules
        // through what ReadObjects gathers from the activated scene.
        LevelLayout layout;
        for (auto& p : load.data->stars) layout.stars.push_back({float(p.x), float(p.y)});
        return LintObjects(layout, ReadObjects(t.scene()));
    }
    // GoogleTest makes a new fixture object for each test, so the app is new each time and exists
    // before SetUp runs. Tests that loop over several levels share it and clear the scene
    // themselves.
    test::TestApp t;
};

class ObjectLintSwitchTest : public ObjectLintTest {
protected:
    LevelObjectsInfo Build(const std::string& text) {
        LevelLoad load = LevelFile::Parse(text, "test.json");
        EXPECT_TRUE(load) << load.error;
        if (!load) return {};
        GameObject* level = t.scene().CreateForBuild("Level 1");
        LevelBuilder::Build(t.scene(), *load.data, level->transform());
        t.scene().Activate(level);
        return ReadObjects(t.scene());
    }
};

TEST_P(ObjectLintTest, NamesEachFault) {
    const LintCase& c = GetParam();
    // The parts are joined as text, so stars and objects must each be a whole JSON array. The
    // fixed part hangs the candy on a rope at x = 0 from y 3.6 down to 1.4, and the blower cases
    // measure against that rope.
    std::string level = std::string(R"({"level": 1, "creature": [0, -3.4], "candy": [0, 1.4],
        "ropes": [{"anchor": [0, 3.6]}], "stars": )") +
                        c.stars + R"(, "objects": )" + c.objects + "}";
    auto findings = Findings(level);
    if (!*c.finding) {
        EXPECT_TRUE(findings.empty()) << findings.front();
        return;
    }
    // Two findings would mean that a second rule fires on the level and the case no longer tests
    // one alone. ASSERT leaves the test here, so findings[0] below exists.
    ASSERT_EQ(findings.size(), 1u) << (findings.empty() ? "none" : findings.front() + " ...");
    EXPECT_NE(findings[0].find(c.finding), std::string::npos) << findings[0];
}

// A spike bar at (0, -1) reaches 0.1 above and below its centre line; a star bobs 0.07.
const char* kBar = R"([{"template": "Spikes", "position": [0, -1]}])";
const char* kPatrol = R"([{"template": "SpikeLine", "name": "Patrol", "position": [0, -1],
    "overrides": {"A": {"transform": {"position": [-1.8, 0]}}, "B": {"transform": {"position": [1.8, 0]}},
                  "Spike": {"transform": {"position": [-1.8, 0]}}}}])";
// A and B stay where the template puts them, so this track is not the one of kPatrol; the case
// expects the bare spot at (-1.00, -1.00).
const char* kPatrolNoDust = R"([{"template": "SpikeLine", "name": "Patrol", "position": [0, -1],
    "overrides": {"Dust": {"active": false}}}])";
const char* kFarStars = "[[2, 4], [-2, 4], [2, -2]]";
// The patrol again, and a star gliding along the same span 0.7 (0.3) above the ball's
// centre line: 0.5 (0.1) from the ball.
const char* kRider = R"([{"template": "SpikeLine", "name": "Patrol", "position": [0, -1],
    "overrides": {"A": {"transform": {"position": [-1.8, 0]}}, "B": {"transform": {"position": [1.8, 0]}},
                  "Spike": {"transform": {"position": [-1.8, 0]}}}},
   {"template": "StarLine", "name": "Rider", "position": [0, -0.3],
    "overrides": {"A": {"transform": {"position": [-1.8, 0]}}, "B": {"transform": {"position": [1.8, 0]}},
                  "Star": {"transform": {"position": [-1.2, 0]}, "Star": {"moveUpDown": false}}}}])";
// At the start the star is 0.6 to the side of the ball and 0.3 above it, which leaves 0.47 between
// them. The 0.10 the case expects occurs only with the star straight above the ball, so comparing
// the starting places alone would miss it.
const char* kLowRider = R"([{"template": "SpikeLine", "name": "Patrol", "position": [0, -1],
    "overrides": {"A": {"transform": {"position": [-1.8, 0]}}, "B": {"transform": {"position": [1.8, 0]}},
                  "Spike": {"transform": {"position": [-1.8, 0]}}}},
   {"template": "StarLine", "name": "Rider", "position": [0, -0.7],
    "overrides": {"A": {"transform": {"position": [-1.8, 0]}}, "B": {"transform": {"position": [1.8, 0]}},
                  "Star": {"transform": {"position": [-1.2, 0]}, "Star": {"moveUpDown": false}}}}])";
// The same heights as kRider, so the distance rule stays quiet and the one finding left comes from
// moveUpDown being on for a star that also glides.
const char* kBobbingRider = R"([{"template": "SpikeLine", "name": "Patrol", "position": [0, -1],
    "overrides": {"A": {"transform": {"position": [-1.8, 0]}}, "B": {"transform": {"position": [1.8, 0]}},
                  "Spike": {"transform": {"position": [-1.8, 0]}}}},
   {"template": "StarLine", "name": "Rider", "position": [0, -0.3],
    "overrides": {"A": {"transform": {"position": [-1.8, 0]}}, "B": {"transform": {"position": [1.8, 0]}},
                  "Star": {"transform": {"position": [-1.2, 0]}, "Star": {"moveUpDown": true}}}}])";
// A star at (0.7, -0.6) is 0.81 from the hub, right at the tips' reach, whatever angle the bar
// starts at. The clear one at (0, 0.3) is 1.3 away: less 0.81 and the bob of 0.07 that leaves
// 0.42.
const char* kWindmill = R"([{"template": "SpikeSpinner", "name": "Windmill", "position": [0, -1]}])";
// The trigger's top edge is at y -0.88. A star at y -0.1 is 0.78 above it and keeps 0.71 after the
// bob, just over the 0.7 asked; at y -0.15 it keeps 0.66, the number in the finding.
const char* kBand = R"([{"template": "LightningBand", "name": "Band", "position": [0, -1]}])";
// The star beside this band is 0.6 from its end at x 1, and the case still expects a finding: a
// band with isOn false counts like a lit one.
const char* kBandOff = R"([{"template": "LightningBand", "name": "Band", "position": [0, -1],
    "overrides": {"": {"LightningRegion": {"isOn": false}}}}])";

// A star at the centre (0, -1) keeps 0.8 from the ball, 0.73 with the bob, so the inside of the
// circle may hold a star. At (-0.7, -0.3) a star is 0.99 from the centre, almost on the ball's
// path.
const char* kOrbit = R"([{"template": "SpikeOrbit", "name": "Orbit", "position": [0, -1]}])";
const char* kOrbitSmallRing = R"([{"template": "SpikeOrbit", "name": "Orbit", "position": [0, -1],
    "overrides": {"Dust": {"CircleDustBuilder": {"radius": 0.7}}}}])";

const char* kWindmillSmallRing = R"([{"template": "SpikeSpinner", "name": "Windmill", "position": [0, -1],
    "overrides": {"Dust": {"CircleDustBuilder": {"radius": 0.4}}}}])";

// A portal pair: A facing up at (-1.5, -1), B at (1.5, -1) facing down (spawn 0.6 out).
constexpr const char* kPortals = R"([{"template": "PortalPair", "name": "Pair", "overrides": {
    "A": {"transform": {"position": [-1.5, -1]}}, "B": {"transform": {"position": [1.5, -1], "rotation": 180}}}}])";
constexpr const char* kPortalsCloseSpawn = R"([{"template": "PortalPair", "name": "Pair", "overrides": {
    "A": {"transform": {"position": [-1.5, -1]}}, "B": {"transform": {"position": [1.5, -1], "rotation": 180}},
    "B/Spawnpoint": {"transform": {"position": [0, 0.2]}}}}])";
// The half turn points B down, so its spawn point lies 0.6 below it: -4.2 - 0.6 = -4.8, the height
// in the expected finding.
constexpr const char* kPortalsLowSpawn = R"([{"template": "PortalPair", "name": "Pair", "overrides": {
    "A": {"transform": {"position": [-1.5, -1]}}, "B": {"transform": {"position": [1.5, -4.2], "rotation": 180}}}}])";

// Several cases sit in pairs close to either side of a limit, so a small change to a template's
// size can turn them. The bar's top is at y -0.9: a star at y -0.43 keeps 0.47 - 0.07 = 0.40 and
// passes, one at -0.465 keeps 0.365 and is reported. A blower at x -0.8 has its tap circle of
// radius 0.45 end 0.35 from the rope; at -0.96 the gap is 0.51. Case names become test names, so
// each must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Levels, ObjectLintTest,
    ::testing::Values(
        LintCase{"ClearOfABar", kBar, "[[0, -0.43], [2, 0], [-2, 0]]", ""},
        LintCase{"TheBobCounts", kBar, "[[0, -0.465], [2, 0], [-2, 0]]", "star 1 (0.00, -0.47) comes within 0.36"},
        LintCase{"BesideTheBarEnd", kBar, "[[0.8, -1], [2, 0], [-2, 0]]", "of spike 'Level 1/Spikes'"},
        // The ball (radius 0.2) glides along y = -1 from x -1.8 to 1.8: a star over its far end is near it.
        LintCase{"ClearOfAPatrol", kPatrol, "[[1.2, 0], [2, 1], [-2, 1]]", ""},
        LintCase{"OverThePatrolsTrack", kPatrol, "[[1.5, -0.5], [2, 1], [-2, 1]]",
                 "of spike 'Patrol/Spike' on its way"},
        LintCase{"PatrolWithoutDust", kPatrolNoDust, "[[2, 1], [-2, 1], [0, 1]]",
                 "moving spike 'Patrol/Spike' shows no dust on its track at (-1.00, -1.00)"},
        LintCase{"GlidingStarClearOfAPatrol", kRider, kFarStars, ""},
        LintCase{"GlidingStarOnThePatrolsTrack", kLowRider, kFarStars,
                 "moving star 'Rider/Star' comes within 0.10 of spike 'Patrol/Spike'"},
        LintCase{"GlidingStarThatBobs", kBobbingRider, kFarStars,
                 "moving star 'Rider/Star' also bobs"},
        // The spinner's tips sweep a disc of about 0.81 round (0, -1).
        LintCase{"ClearOfAWindmill", kWindmill, "[[0, 0.3], [2, 1], [-2, 1]]", ""},
        LintCase{"InTheWindmillsSweep", kWindmill, "[[0.7, -0.6], [2, 1], [-2, 1]]",
                 "of spike 'Windmill/Bar' in its sweep"},
        LintCase{"WindmillRingTooSmall", kWindmillSmallRing, "[[0, 0.5], [2, 1], [-2, 1]]",
                 "spinning spike 'Windmill/Bar' has no dust ring round (0.00, -1.00)"},
        // The band's trigger spans x -1 to 1, y -1.12 to -0.88: stars keep 0.7 from it, bob counted.
        LintCase{"ClearOfABand", kBand, "[[0, -0.1], [2, 1], [-2, 1]]", ""},
        LintCase{"NearABand", kBand, "[[0, -0.15], [2, 1], [-2, 1]]",
                 "star 1 (0.00, -0.15) comes within 0.66 of lightning 'Band/Bolt' (keep 0.7"},
        LintCase{"BesideTheBandsEnd", kBandOff, "[[1.6, -1], [2, 1], [-2, 1]]", "of lightning 'Band/Bolt'"},
        // The orbit's ball (0.2) circles (0, -1) at radius 1: it reaches 0.8 to 1.2 from the centre.
        LintCase{"ClearOfAnOrbit", kOrbit, "[[0, -1], [0, 0.68], [2, 1]]", ""},
        LintCase{"OnTheOrbit", kOrbit, "[[-0.7, -0.3], [0, 0.68], [2, 1]]", "of spike 'Orbit/Spike' on its way"},
        LintCase{"OrbitRingOffTrack", kOrbitSmallRing, "[[0, -1], [2, 1], [-2, 1]]",
                 "orbiting spike 'Orbit/Spike' has no dust ring round (0.00, -1.00) of radius 1.00"},
        LintCase{"FloatOfOneUnit", R"([{"template": "Float", "position": [0, -1]}])", "[[0, 0], [2, 1], [-2, 1]]", ""},
        LintCase{"ShortFloat", R"([{"template": "Float", "name": "Pad", "position": [0, -1], "scale": [0.8, 1]}])",
                 "[[0, 0], [2, 1], [-2, 1]]", "float 'Level 1/Pad' bounces on a face 0.80 units long"},
        // Tap targets: the bubble's trigger is 0.8 across, the blower's tap circle 0.9; the rope
        // hangs at x = 0 from y 3.6 to 1.4.
        LintCase{"BubbleWideEnough", R"([{"template": "Bubble", "position": [1.5, 0]}])", kFarStars, ""},
        LintCase{"SmallBubble", R"([{"template": "Bubble", "name": "Pea", "position": [1.5, 0], "scale": 0.9}])",
                 kFarStars, "tap target 'Level 1/Pea' is 0.72 units across (0.75 or more)"},
        LintCase{"SmallBlowerTap", R"([{"template": "Blower", "position": [-1.5, -1],
                 "overrides": {"Tap": {"CircleCollider2D": {"radius": 0.3}}}}])",
                 kFarStars, "tap target 'Level 1/Blower' is 0.60 units across"},
        LintCase{"BlowerClearOfTheRope", R"([{"template": "Blower", "position": [-0.96, 2.5]}])", kFarStars, ""},
        LintCase{"BlowerNextToTheRope", R"([{"template": "Blower", "position": [-0.8, 2.5]}])", kFarStars,
                 "rope 'Level 1/Rope 1' runs within 0.35 of the tap area of blower 'Level 1/Blower' at (0.00, 2.50)"},
        LintCase{"PortalPair", kPortals, kFarStars, ""},
        LintCase{"PortalSpawnTooClose", kPortalsCloseSpawn, kFarStars,
                 "portal 'Pair/B' lets the candy out 0.20 from its centre (0.3 or more"},
        LintCase{"PortalSpawnOutOfView", kPortalsLowSpawn, kFarStars,
                 "portal 'Pair/B' lets the candy out at (1.50, -4.80), not wholly in view"},
        LintCase{"SwitchStartsDown", R"([{"template": "GravitySwitch", "position": [-1.8, -2.6]}])", kFarStars, ""},
        LintCase{"SwitchStartsFlipped", R"([{"template": "GravitySwitch", "name": "Switch", "position": [-1.8, -2.6],
                 "overrides": {"": {"GravityButton": {"isNormal": false}}}}])",
                 kFarStars, "gravity switch 'Level 1/Switch' starts flipped"}),
    [](const auto& info) { return std::string(info.param.name); });

// A script may press a locked switch (its CButton holds the button) once only; an open
// switch as often as it likes. Taps elsewhere do not count.
TEST_F(ObjectLintSwitchTest, ALockedSwitchIsPressedOnceAtMost) {
    // The second tap at (-1.6, -2.5) is about 0.22 from the switch's centre and must still count
    // as a press; the tap at (1, 1) must not.
    struct Case {
        const char* templ;
        const char* script;
        bool finding;
    } cases[] = {
        {"GravitySwitchOnce", "coords world\nat 1 tap -1.8 -2.6\n", false},
        {"GravitySwitchOnce", "coords world\nat 1 tap -1.8 -2.6\nat 2 tap -1.6 -2.5\n", true},
        {"GravitySwitchOnce", "coords world\nat 1 tap -1.8 -2.6\nat 2 tap 1 1\n", false},
        {"GravitySwitch", "coords world\nat 1 tap -1.8 -2.6\nat 2 tap -1.8 -2.6\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templ) + ": " + c.script);
        std::string level = std::string(R"({"level": 1, "creature": [0, 2.8], "candy": [0, -0.8],
            "ropes": [{"anchor": [0, 0.8]}], "stars": [[0, -1.9], [0, 0.15], [0, 1.8]],
            "objects": [{"template": ")") + c.templ + R"(", "name": "Switch", "position": [-1.8, -2.6]}]})";
        LevelObjectsInfo info = Build(level);
        ASSERT_EQ(info.switches.size(), 1u);
        auto findings = LintSwitchPresses(info, InputScript::Parse(c.script), "3-star script");
        ASSERT_EQ(findings.size(), c.finding ? 1u : 0u);
        if (c.finding) {
            EXPECT_NE(findings[0].find("presses gravity switch 'Level 1/Switch' 2 times"), std::string::npos)
                << findings[0];
        }
        // The cases share one app, so the level has to go before the next is built; a switch left
        // over would upset the check for exactly one.
        t.scene().Clear();
    }
}

// A rail's handle travels 1.95 either way; rope 1 hangs at x = 0 from y 3.6, rope 2 from
// the handle, which is left out (it hangs from the handle).
TEST_F(ObjectLintTest, RopesKeepClearOfASlideHandlesPath) {
    // The first two rails pass over x = 0, above the rope's top at y 3.6: at y 4.25 the gap is
    // 0.65 and passes, at 4.1 it is 0.50 and is reported. The upright rail stands at x 0.45 beside
    // the rope, so the gap there is 0.45.
    struct RailCase {
        const char* rail;
        const char* finding;
    } cases[] = {
        {R"({"position": [-1.0, 4.25], "handle": -0.8})", ""},
        {R"({"position": [-1.0, 4.1], "handle": -0.8})",
         "rope 'Level 1/Rope 1' runs within 0.50 of the path of slide handle 'Rail 1/Handle' at (0.00, 3.60)"},
        // Upright beside the rope: its travel reaches down to y 1.05.
        {R"({"position": [0.45, 2.5], "rotation": 90, "handle": 1.0})", "within 0.45 of the path of slide handle"},
    };
    for (const RailCase& c : cases) {
        SCOPED_TRACE(c.rail);
        // Clearing at the top of the loop also covers the cases that leave the body early through
        // continue.
        t.scene().Clear();
        auto findings = Findings(std::string(R"({"level": 1, "creature": [0, -3.4], "candy": [0, 1.4],
            "ropes": [{"anchor": [0, 3.6]}, {"rail": 1}], "rails": [)") + c.rail +
                                 R"(], "stars": [[2, 4], [-2, 4], [2, -2]]})");
        if (!*c.finding) {
            EXPECT_TRUE(findings.empty()) << findings.front();
            continue;
        }
        ASSERT_EQ(findings.size(), 1u) << (findings.empty() ? "none" : findings.front() + " ...");
        EXPECT_NE(findings[0].find(c.finding), std::string::npos) << findings[0];
    }
}

// The objects' own fixture levels pass these rules.
TEST(ObjectLintFixtures, TheObjectFixturesPass) {
    for (const char* name : {"spikes", "spike_line", "spinner", "float", "bubble", "blower", "lightning", "spider",
                             "spider_ring", "spike_orbit", "hook_line", "hook_circle", "portal", "gravity",
                             "slide"}) {
        SCOPED_TRACE(name);
        // A plain TEST has no fixture, so each file gets its own app and the same loading as SetUp
        // does above.
        test::TestApp t;
        PlayerPrefs::OpenInMemory();
        TemplateLibrary::SetFolder(SNIP_SOURCE_DIR "/data/templates");
        AnimatorControllers::SetDirectory(SNIP_SOURCE_DIR "/data/anim");
        Sprites::LoadSheet(SNIP_SOURCE_DIR "/data/art/sprites.json");
        // A file that cannot be opened raises no error here; it leaves the text empty, so a wrong
        // name shows up only when the text is parsed.
        std::ifstream in(std::string(SNIP_SOURCE_DIR) + "/tests/data/objects/" + name + ".json");
        std::stringstream text;
        text << in.rdbuf();
        LevelLoad load = LevelFile::Parse(text.str(), name);
        ASSERT_TRUE(load) << load.error;
        GameObject* level = t.scene().CreateForBuild("Level 1");
        LevelBuilder::Build(t.scene(), *load.data, level->transform());
        t.scene().Activate(level);
        LevelLayout layout;
        for (auto& p : load.data->stars) layout.stars.push_back({float(p.x), float(p.y)});
        auto findings = LintObjects(layout, ReadObjects(t.scene()));
        EXPECT_TRUE(findings.empty()) << findings.front();
        t.scene().Clear();
        TemplateLibrary::ClearCache();
    }
}

}  // namespace
}  // namespace snip::check
