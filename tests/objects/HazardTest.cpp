// Spikes and floats from the game's templates, with a real candy falling on them:
// a spike breaks the candy only when its core comes in (the rim may brush it),
// with the hit sound; a float throws the candy back up and plays its bounce.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "objects/Float.h"
#include "objects/Spike.h"
#include "rope/CandyTestScene.h"

namespace snip {
namespace {

class HazardTest : public test::CandyScene {
protected:
    void SetUp() override {
        CandyScene::SetUp();
        TemplateLibrary::SetFolder(SNIP_SOURCE_DIR "/data/templates");
        AnimatorControllers::SetDirectory(SNIP_SOURCE_DIR "/data/anim");
        Sprites::LoadSheet(SNIP_SOURCE_DIR "/data/art/sprites.json");
        for (const char* clip : {"spike_hit", "boing"}) AudioClips::Define({clip, std::string(clip) + ".ogg", 0.4f});
    }
    void TearDown() override {
        CandyScene::TearDown();
        TemplateLibrary::ClearCache();
    }
    GameObject* Spawn(const char* name, Vec2 at, float rotation = 0) {
        return scene().Instantiate(*TemplateLibrary::Get(name), Vec3(at, 0), rotation);
    }
    int Played(const std::string& clip) {
        return static_cast<int>(
            std::count_if(sounds().begin(), sounds().end(), [&](auto& r) { return r.clip == clip; }));
    }
};

struct DropCase {
    const char* name;
    float x;  // where the candy is dropped past the bar
    bool dies;
    friend void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }
};

class SpikeDropTest : public HazardTest, public ::testing::WithParamInterface<DropCase> {};

// A candy dropped past a standing spike bar at (0, 0), 0.94 wide: the core (radius
// 0.12) reaches into it from x = 0.59 in, the rim (0.3) from x = 0.77.
TEST_P(SpikeDropTest, StandingSpikeKillsOnTheCoreOnly) {
    const DropCase& c = GetParam();
    GameObject* spikes = Spawn("Spikes", {0, 0});
    ASSERT_TRUE(spikes->GetComponent<Spike>());
    Candy* candy = MakeCandy({c.x, 1.2f});
    Ref<Candy> alive(candy);
    bool brushed = false;
    for (int f = 0; f < 60 && alive; ++f) {
        t.Frames(1);
        if (alive) brushed |= std::fabs(alive->transform()->position().y) < 0.3f;
    }
    EXPECT_EQ(!alive, c.dies);
    EXPECT_EQ(Played("spike_hit"), c.dies ? 1 : 0);
    EXPECT_EQ(Played("test_CandyBreak"), c.dies ? 1 : 0);
    if (!c.dies) {
        EXPECT_TRUE(brushed) << "the candy fell past the bar";
        EXPECT_FALSE(alive->isDestroyed);
    }
}

INSTANTIATE_TEST_SUITE_P(Drops, SpikeDropTest,
                         ::testing::Values(DropCase{"Centre", 0, true}, DropCase{"CoreAtTheEdge", 0.54f, true},
                                           DropCase{"RimOnlyRight", 0.66f, false},
                                           DropCase{"RimOnlyLeft", -0.66f, false}, DropCase{"Clear", 1.2f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SweepCase {
    const char* name;
    Vec2 candy;
    float before, after;  // alive at `before` seconds, gone by `after`
    friend void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }
};

class SpikeSweepTest : public HazardTest, public ::testing::WithParamInterface<SweepCase> {};

// The gliding and spinning spikes carry their spike with their motion: a candy
// held where the spike comes later is broken when it arrives, not before.
TEST_P(SpikeSweepTest, MovingSpikesKillWhenTheyReachTheCore) {
    const SweepCase& c = GetParam();
    Spawn(c.name, {0, 0});
    Candy* candy = MakeCandy(c.candy);
    candy->rb->SetBodyType(BodyType::Kinematic);
    Ref<Candy> alive(candy);
    t.Seconds(c.before);
    EXPECT_TRUE(alive);
    t.Seconds(c.after - c.before);
    EXPECT_FALSE(alive);
    EXPECT_EQ(Played("spike_hit"), 1);
}

// SpikeLine from (-1, 0) to (1, 0) at 0.7 units/s, its ball reaching 0.32 (0.2 + the core's
// 0.12): it reaches a candy at x = 0.6 after about (1.6 - 0.32) / 0.7 = 1.83 s. The spinner's
// bar (0.81 each side, 0.1 thick) turns 60 deg/s from lying along x: it meets a candy at
// (0, 0.6) at about 70 deg, 1.2 s.
INSTANTIATE_TEST_SUITE_P(Motions, SpikeSweepTest,
                         ::testing::Values(SweepCase{"SpikeLine", {0.6f, 0}, 1.6f, 2.1f},
                                           SweepCase{"SpikeSpinner", {0, 0.6f}, 0.9f, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The candy dropped on a float comes back up; the float plays "bounce" and the boing.
TEST_F(HazardTest, FloatThrowsTheCandyBackUpAndBounces) {
    GameObject* f = Spawn("Float", {0, 0});
    auto* anim = f->GetComponentInChildren<Animator>();
    ASSERT_TRUE(anim);
    Candy* candy = MakeCandy({0, 1.5f});
    bool bounced = false, played = false;
    float maxUp = 0;
    for (int i = 0; i < 90; ++i) {
        t.Frames(1);
        float vy = candy->rb->velocity().y;
        if (vy > 0) maxUp = std::max(maxUp, vy);
        bounced |= anim->IsInState("Bounce");
        played |= Played("boing") > 0;
    }
    EXPECT_TRUE(bounced);
    EXPECT_TRUE(played);
    // Fallen 1.5 - 0.4 units: about 4.6 units/s on arrival; most of it comes back.
    EXPECT_GT(maxUp, 3.0f);
    EXPECT_FALSE(candy->isDestroyed);
}

// Any body starts the bounce; only the candy makes the float boing.
TEST_F(HazardTest, FloatBouncesForAnyBodyButBoingsForTheCandyOnly) {
    GameObject* f = Spawn("Float", {0, 0});
    auto* anim = f->GetComponentInChildren<Animator>();
    GameObject* ball = scene().CreateObject("Ball");
    ball->transform()->SetPosition(Vec2{0, 1});
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>()->radius = 0.1f;
    bool bounced = false;
    for (int i = 0; i < 40; ++i) {
        t.Frames(1);
        bounced |= anim->IsInState("Bounce");
    }
    EXPECT_TRUE(bounced);
    EXPECT_EQ(Played("boing"), 0);
}

}  // namespace
}  // namespace snip
