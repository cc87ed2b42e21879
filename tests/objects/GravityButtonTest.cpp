// The gravity switch in the real level scene, pressed through input scripts:
// each press flips gravity and back with the button sound and the other look; a
// switch whose CButton holds its button control flips once and is locked while
// flipped; one set to flipped in the level data flips as the level starts; and
// the fixture level is won by falling up into the mouth.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "objects/GravityButton.h"
#include "objects/ObjectLevelFixture.h"
#include "play/CButton.h"

namespace snip {
namespace {

class GravityButtonTest : public test::ObjectLevelFixture {
protected:
    void TearDown() override {
        Physics2D::SetGravity({0, -9.81f});
        ObjectLevelFixture::TearDown();
    }
    void PlaySwitch(const std::string& templ, const std::string& overrides = "") {
        PlayLevel(R"({"level": 1, "creature": [0, 2.8], "candy": [0, -0.8], "ropes": [{"anchor": [0, 0.8]}],
            "objects": [{"template": ")" + templ + R"(", "name": "Switch", "position": [-1.8, -2.6])" + overrides + "}]}");
    }
    static std::string Look() {
        GameObject* g = GameObject::Find("Switch");
        return g->GetComponent<SpriteRenderer>()->sprite->name;
    }
    /// A tap on the switch at `at` seconds after the load, then frames until `until`.
    void TapAt(float at, float until) {
        char script[96];
        std::snprintf(script, sizeof script, "coords world\nat %.2f tap -1.8 -2.6\n", at);
        PlayScriptUntil(script, until);
    }
};

TEST_F(GravityButtonTest, EachPressFlipsAndRestores) {
    PlaySwitch("GravitySwitch");
    EXPECT_EQ(Physics2D::gravity().y, -9.81f);
    EXPECT_EQ(Look(), "gravity_down");
    struct Step {
        float at;
        float gravityY;
        const char* look;
    } steps[] = {{0.5f, 9.81f, "gravity_up"}, {1.0f, -9.81f, "gravity_down"}, {1.5f, 9.81f, "gravity_up"}};
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        TapAt(s.at, s.at + 0.2f);
        ++n;
        EXPECT_EQ(Physics2D::gravity().x, 0.0f);
        EXPECT_FLOAT_EQ(Physics2D::gravity().y, s.gravityY);
        EXPECT_EQ(Look(), s.look);
        EXPECT_EQ(Plays("button"), n);
        EXPECT_EQ(Plays("gravity_flip"), n);
    }
    EXPECT_EQ(GameObject::Find("Switch")->GetComponent<GravityButton>()->origin().y, -9.81f);
}

// With its button control held by the CButton, the switch takes no press while flipped.
TEST_F(GravityButtonTest, ALockedSwitchFlipsOnce) {
    PlaySwitch("GravitySwitchOnce");
    auto* control = GameObject::Find("Switch")->GetComponent<Button>();
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->interactable());
    TapAt(0.5f, 0.8f);
    EXPECT_FLOAT_EQ(Physics2D::gravity().y, 9.81f);
    EXPECT_FALSE(control->interactable());
    EXPECT_FALSE(GameObject::Find("Switch")->GetComponent<CButton>()->IsActive());
    TapAt(1.0f, 1.3f);
    EXPECT_FLOAT_EQ(Physics2D::gravity().y, 9.81f) << "locked while flipped";
    EXPECT_EQ(Look(), "gravity_up");
    EXPECT_EQ(Plays("button"), 1);
    EXPECT_EQ(Plays("gravity_flip"), 1);
}

TEST_F(GravityButtonTest, FlippedInTheLevelDataFlipsAtTheStart) {
    PlaySwitch("GravitySwitch", R"(, "overrides": {"": {"GravityButton": {"isNormal": false}}})");
    EXPECT_FLOAT_EQ(Physics2D::gravity().y, 9.81f);
    EXPECT_EQ(Look(), "gravity_up");
    EXPECT_EQ(Plays("button"), 0) << "no press, no sound";
    TapAt(0.5f, 0.7f);
    EXPECT_FLOAT_EQ(Physics2D::gravity().y, -9.81f);
}

std::string Fixture() {
    std::ifstream in(std::string(SNIP_SOURCE_DIR) + "/tests/data/objects/gravity.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture: cut, flip, and the candy falls up into the mouth at the top; without the
// flip it falls out below.
TEST_F(GravityButtonTest, TheCandyFallsUpIntoTheMouth) {
    for (bool flip : {true, false}) {
        SCOPED_TRACE(flip);
        events.clear();
        PlayLevel(Fixture());
        std::string script = "coords world\nat 1.0 swipe -1 0 to 1 0 over 0.15\n";
        if (flip) script += "at 1.4 tap -1.8 -2.6\n";
        PlayScriptUntil(script, 6.0f);
        EXPECT_EQ(Named("level_won").size(), flip ? 1u : 0u);
        EXPECT_EQ(Named("level_lost").size(), flip ? 0u : 1u);
        if (flip) {
            ASSERT_EQ(Named("level_won").size(), 1u);
            EXPECT_EQ(Named("level_won")[0]["stars"], 3);
        }
    }
}

}  // namespace
}  // namespace snip
