/*
 * Checks how the physics settings become layer names, a collision matrix, step counts and a
 * pointer mask. Each test applies a small JSON text through the fixture, then reads the result
 * back from PhysicsSettings and Physics2D or expects a LoadError. Physics2D keeps its state for
 * the whole process, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/data/Codec.h"
#include "engine/physics/Physics2D.h"
#include "game/PhysicsSettings.h"

namespace snip {
namespace {

class PhysicsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Physics2D::ResetDefaults(); }
    void TearDown() override { Physics2D::ResetDefaults(); }
    static void Apply(const char* text) { PhysicsSettings::Apply(Json::parse(text), "data/settings.json"); }
};

TEST_F(PhysicsSettingsTest, NamesWildcardsAndCollideBuildTheMatrix) {
    Apply(R"({"layerNames": {"8": "Rope", "10": "Cutter"},
              "ignore": [["Rope", "*"], [3, 4]], "collide": [["Rope", "Cutter"]],
              "step": {"subSteps": 3, "velocityIterations": 12}, "hangingStep": {"subSteps": 6}})");
    EXPECT_EQ(PhysicsSettings::LayerFromName("Cutter"), 10);
    EXPECT_EQ(PhysicsSettings::LayerName(8), "Rope");
    EXPECT_EQ(PhysicsSettings::LayerFromName("Nope"), -1);
    // The wildcard turns layer 8 off against every layer, itself included; the collide pair then
    // turns 8 with 10 back on, so collide has to win over ignore.
    for (int l = 0; l < 32; ++l) EXPECT_EQ(Physics2D::LayersCollide(8, l), l == 10) << l;
    EXPECT_FALSE(Physics2D::LayersCollide(4, 3)) << "pairs work both ways";
    EXPECT_TRUE(Physics2D::LayersCollide(3, 3));
    StepSettings s = Physics2D::stepSettings();
    EXPECT_EQ(s.subSteps, 3);
    EXPECT_EQ(s.velocityIterations, 12);
    EXPECT_EQ(s.positionIterations, 3) << "left out: unchanged";
    EXPECT_EQ(Physics2D::pointerLayers(), Physics2D::kPointerLayers) << "no pointerIgnore: all but Ignore Raycast";
    // The 12 given under step does not carry over to hangingStep, which keeps its own values for
    // what is left out.
    EXPECT_EQ(Physics2D::hangingStepSettings(), (StepSettings{6, 8, 3}));
}

TEST_F(PhysicsSettingsTest, PointerIgnoreTakesLayersOutOfThePresses) {
    Apply(R"({"layerNames": {"10": "Cutter"}, "pointerIgnore": ["Cutter", 5]})");
    // Layer 2 is blocked though the list does not name it: the default mask already leaves it out,
    // and pointerIgnore takes further layers away.
    for (int l = 0; l < 32; ++l)
        EXPECT_EQ((Physics2D::pointerLayers() >> l) & 1, l == 2 || l == 5 || l == 10 ? 0 : 1) << l;
    Physics2D::ResetDefaults();
    EXPECT_EQ(Physics2D::pointerLayers(), Physics2D::kPointerLayers);
}

TEST_F(PhysicsSettingsTest, BadContentNamesTheFileAndPath) {
    struct Bad {
        const char* json;
        const char* where;
    } cases[] = {
        {R"({"ignore": [[8, "Nope"]]})", "data/settings.json: at /physics/ignore/0/1"},
        {R"({"ignore": [[8, 32]]})", "at /physics/ignore/0/1"},
        {R"({"collide": [8, 9]})", "at /physics/collide/0"},
        {R"({"layerNames": {"eight": "Rope"}})", "at /physics/layerNames/eight"},
        {R"({"step": {"subSteps": 0}})", "at /physics/step/subSteps"},
        {R"({"pointerIgnore": ["Nope"]})", "at /physics/pointerIgnore/0"},
        {R"({"pointerIgnore": "Cutter"})", "at /physics/pointerIgnore"},
        {R"({"hangingStep": {"velocityIterations": 0}})", "at /physics/hangingStep/velocityIterations"},
    };
    for (const Bad& b : cases) {
        try {
            Apply(b.json);
            ADD_FAILURE() << b.json << " was accepted";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(b.where), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace snip
