// The shipped chain link under the game's physics settings: a rope must not
// visibly stretch under the candy, and the candy must swing like a pendulum.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "game/PhysicsSettings.h"
#include "rope/Rope2D.h"
#include "rope/RopeCutter.h"
#include "rope/RopeTypes.h"
#include "support/TestApp.h"

namespace snip {
namespace {

// Reads from the source tree, so the tests measure the same settings and link template that the
// game ships with.
Json ReadData(const std::string& file) {
    std::ifstream f(std::string(SNIP_SOURCE_DIR) + "/data/" + file);
    return Json::parse(f);
}

class RopeFeelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from default physics before the game's settings go on top. The component types
        // and sprites are loaded before the template, which is built from its JSON last.
        Physics2D::ResetDefaults();
        RegisterRopeTypes(Registry::Get());
        Sprites::LoadSheet(std::string(SNIP_SOURCE_DIR) + "/data/art/sprites.json");
        PhysicsSettings::Apply(ReadData("settings.json")["physics"], "data/settings.json");
        chain = TemplateLibrary::FromJson("ChainLink", ReadData("templates/ChainLink.json"));
    }
    void TearDown() override {
        // The physics settings are global, so they go back to their defaults for the tests that
        // follow. The scene is emptied first, while the settings its bodies were made under still
        // apply.
        t.scene().Clear();
        Physics2D::ResetDefaults();
    }

    struct Swing {
        float maxGap = 0;   // widest hinge gap over the run, in link lengths
        float maxReach = 0; // farthest the candy got from the anchor, world units
        float period = 0;   // seconds between passes under the anchor in one direction
        float length = 0;   // mean anchor-to-candy distance, world units
    };
    /// Hangs a candy like the level's (radius 0.3, density 1) on a rope from a to b and lets it go.
    Swing Hang(Vec2 a, Vec2 b, float seconds) {
        Scene& s = t.scene();
        GameObject* anchor = s.CreateObject("anchor");
        anchor->transform()->SetPosition(a);
        // Kinematic, so the weight of the candy cannot pull the anchor away and distances can be
        // measured from the fixed point a.
        anchor->AddComponent<Rigidbody2D>()->SetBodyType(BodyType::Kinematic);
        GameObject* candy = s.CreateObject("candy");
        candy->SetLayer(PhysicsSettings::kCandyLayer);
        candy->transform()->SetPosition(b);
        candy->AddComponent<Rigidbody2D>();
        candy->AddComponent<CircleCollider2D>()->radius = 0.3f;
        GameObject* holder = s.CreateObject("rope");
        Rope2D builder;
        builder.CreateRope(holder, chain, anchor->transform(), candy->transform(), false, false, true, true, true,
                           false, nullptr, 0.06f, 0);
        // The length of one link is the unit for maxGap: a hinge open by 0.01 on a link of 0.2
        // counts as 0.05.
        const float link = builder.GetChainLength(chain);
        Swing w;
        float prevX = b.x - a.x, firstPass = -1, lastPass = -1, sum = 0;
        int passes = 0;
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 1; i <= frames; ++i) {
            t.Frames(1);
            for (Transform* l : holder->transform()->children())
                for (auto* h : l->GetComponents<HingeJoint2D>())
                    if (h->connectedBody && h->connectedBody->CompareTag("Rope2D"))
                        w.maxGap = std::max(w.maxGap, Vec2::Distance(h->worldAnchor(), h->worldConnectedAnchor()) / link);
            Vec2 c = candy->transform()->position().xy();
            w.maxReach = std::max(w.maxReach, Vec2::Distance(c, a));
            sum += Vec2::Distance(c, a);
            // Counts passes from left to right, one per full swing. A candy released on the right
            // crosses to the left first, and that crossing is not counted.
            if (prevX < 0 && c.x - a.x >= 0) {
                if (passes++ == 0)
                    firstPass = i / 60.0f;
                else
                    lastPass = i / 60.0f;
            }
            prevX = c.x - a.x;
        }
        // The passes enclose one period fewer than their number. With fewer than two the period
        // stays 0, which the pendulum test rejects before it compares anything.
        if (passes >= 2) w.period = (lastPass - firstPass) / static_cast<float>(passes - 1);
        w.length = sum / static_cast<float>(frames);
        return w;
    }
    test::TestApp t;
    PrefabRef chain;
};

TEST_F(RopeFeelTest, LinksMeetOnlyTheCutter) {
    const int rope = PhysicsSettings::LayerFromName("Rope");
    ASSERT_EQ(rope, PhysicsSettings::kRopeLayer);
    // Goes through all 32 layers, so a new collision between links and another layer shows up here
    // by its number.
    for (int l = 0; l < 32; ++l)
        EXPECT_EQ(Physics2D::LayersCollide(rope, l), l == PhysicsSettings::kCutterLayer) << "layer " << l;
    EXPECT_TRUE(Physics2D::LayersCollide(PhysicsSettings::kCandyLayer, 0)) << "the candy still meets the level";
    GameObject* cutter = t.scene().CreateObject("Rope Cutter");
    cutter->AddComponent<RopeCutter>();
    EXPECT_EQ(cutter->layer(), PhysicsSettings::kCutterLayer) << "the cutter joins the layer links meet";
}

TEST_F(RopeFeelTest, ARopeHoldsTheCandyWithoutVisibleStretch) {
    Swing w = Hang({0, 3}, {0, 0}, 3);
    // The limit is 3.03 units for a rope of 3. It is held against the farthest point of the whole
    // run, so the first drop after release counts as well as the hang at rest.
    EXPECT_LT(w.maxReach, 3 * 1.01f) << "the candy hangs within 1 % of the rope's length";
    EXPECT_LT(w.maxGap, 0.05f) << "no hinge opens by more than 5 % of a link";
}

TEST_F(RopeFeelTest, TheCandySwingsLikeAPendulum) {
    // The rope is sqrt(2.4 * 2.4 + 3 * 3), about 3.84 units long, which gives a period near 3.9 s.
    // Nine seconds therefore hold two passes to the right, at about 2.9 and 6.9 s, the least that
    // gives a period.
    Swing w = Hang({0, 3}, {2.4f, 0}, 9);
    ASSERT_GT(w.period, 0) << "it swings back and forth";
    // This is the formula for small swings, with the mean measured length. The release at about 39
    // degrees makes a real pendulum some 3 % slower, which the 8 % tolerance has room for.
    const float ideal = 2 * kPi * std::sqrt(w.length / 9.81f);
    EXPECT_NEAR(w.period, ideal, 0.08f * ideal);
    EXPECT_LT(w.maxGap, 0.06f) << "the swinging rope does not tear";
}

}  // namespace
}  // namespace snip
