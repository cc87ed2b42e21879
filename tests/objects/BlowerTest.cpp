// Blowers in small fixture levels: how long a gust lasts after one or several presses, where
// the puff appears, that the wind pushes the candy, and that a press leaves the cutter on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "objects/Blower.h"
#include "objects/ObjectLevelFixture.h"
#include "rope/Candy.h"

namespace snip {
namespace {

class BlowerTest : public test::ObjectLevelFixture {
protected:
    static Blower* TheBlower() {
        GameObject* g = GameObject::Find("Blower");
        return g ? g->GetComponent<Blower>() : nullptr;
    }
    static GameObject* Puff() {
        for (GameObject* g : GameObject::FindGameObjectsWithTag("Untagged"))
            if (g->name() == "BlowerEffect") return g;
        return nullptr;
    }
};

// The wind is on from a press until 0.2 s after the most recent press, at the configured force.
TEST_F(BlowerTest, AGustLastsAFifthOfASecondAfterTheLastPress) {
    struct Case {
        std::vector<float> presses;  // seconds from the level's load
    } cases[] = {{{1.0f}}, {{1.0f, 1.1f, 1.2f}}, {{1.0f, 1.3f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses.size());
        PlayLevel(R"({"level": 1, "creature": [2.0, -3.4], "candy": [0, 2.4], "ropes": [{"anchor": [0, 3.6]}],
            "objects": [{"template": "Blower", "position": [-1.5, -1.0],
                         "overrides": {"": {"Blower": {"forceMagnitude": 6}}}}]})");
        Blower* blower = TheBlower();
        ASSERT_NE(blower, nullptr);
        AreaEffector2D& wind = *blower->effector;
        EXPECT_EQ(wind.forceMagnitude, 0);
        std::string script;
        for (float at : c.presses) script += "at " + std::to_string(at) + " tap -1.5 -1.0\n";
        InputScript input = InputScript::Parse(script);
        std::vector<std::pair<float, float>> on;  // (from, to) spans of game time with the force on
        while (LevelTime() < c.presses.back() + 0.6f) {
            input.Apply(t.app.nextInput(), Time::frameCount + 1 - levelStartFrame);
            t.app.RunFrame(1.0f / 60.0f);
            float now = LevelTime() - 1.0f / 60;  // the start of the frame just run, as the script counts
            if (wind.forceMagnitude != 0) {
                EXPECT_EQ(wind.forceMagnitude, 6.0f);  // as set, however often pressed
                if (on.empty() || on.back().second < now - 1.5f / 60) on.push_back({now, now});
                on.back().second = now;
            }
        }
        // Presses less than 0.2 s apart make one gust; each press is heard and puffs.
        std::vector<std::pair<float, float>> expected;
        for (float at : c.presses) {
            if (!expected.empty() && at < expected.back().second + Blower::kGustTime)
                expected.back().second = at;
            else
                expected.push_back({at, at});
        }
        ASSERT_EQ(on.size(), expected.size());
        for (size_t i = 0; i < on.size(); ++i) {
            EXPECT_NEAR(on[i].first, expected[i].first, 1.5f / 60);
            EXPECT_NEAR(on[i].second, expected[i].second + Blower::kGustTime, 1.5f / 60);
        }
        EXPECT_EQ(Plays("pump"), static_cast<int>(c.presses.size()));
    }
}

// The puff appears 0.65 units along the blower's turned right axis, whatever its scale, turned
// like the blower, and goes 0.3 s later; the blower runs its blow animation.
TEST_F(BlowerTest, ThePuffAppearsAtTheNozzleForAMoment) {
    PlayLevel(R"({"level": 1, "creature": [2.0, -3.4], "candy": [0, 2.4], "ropes": [{"anchor": [0, 3.6]}],
        "objects": [{"template": "Blower", "position": [1.0, -1.0], "rotation": 90, "scale": 1.5}]})");
    Blower* blower = TheBlower();
    RunUntil(0.5f);
    blower->Press();
    GameObject* puff = Puff();
    ASSERT_NE(puff, nullptr);
    EXPECT_NEAR(puff->transform()->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(puff->transform()->position().y, -1.0f + Blower::kPuffDistance, 1e-4f);
    EXPECT_NEAR(puff->transform()->rotation(), 90.0f, 1e-3f);
    t.Frames(1);
    EXPECT_TRUE(blower->GetComponent<Animator>()->IsInState("Blow"));
    RunUntil(LevelTime() + Blower::kPuffLifetime - 0.05f);
    EXPECT_NE(Puff(), nullptr);
    RunUntil(LevelTime() + 0.1f);
    EXPECT_EQ(Puff(), nullptr);
}

// A gust pushes the falling candy along the wind (here to the right); without a press it falls straight.
TEST_F(BlowerTest, TheWindPushesTheCandyOnlyDuringAGust) {
    for (bool press : {false, true}) {
        SCOPED_TRACE(press);
        PlayLevel(R"({"level": 1, "creature": [2.0, -3.4], "candy": [-0.6, 0.2], "ropes": [],
            "objects": [{"template": "Blower", "position": [-1.8, -0.6]}]})");
        Candy* candy = GameObject::FindWithTag("Candy")->GetComponent<Candy>();
        // The candy falls through the wind area in front of the nozzle.
        PlayScriptUntil(press ? "at 0.2 tap -1.8 -0.6\n" : "", 0.6f);
        float vx = candy->rb->velocity().x;
        if (press)
            EXPECT_GT(vx, 1.0f);
        else
            EXPECT_NEAR(vx, 0.0f, 1e-3f);
    }
}

// Unlike a bubble, a blower leaves the cutter on: a swipe that starts on it cuts the rope it crosses.
TEST_F(BlowerTest, ASwipeStartingOnABlowerCuts) {
    PlayLevel(R"({"level": 1, "creature": [2.0, -3.4], "candy": [0, 0.8], "ropes": [{"anchor": [0, 3.8]}],
        "objects": [{"template": "Blower", "position": [0.6, 2.5]}]})");
    PlayScriptUntil("at 1.0 swipe 0.6 2.5 to -0.9 2.5 over 0.1\n", 1.4f);
    EXPECT_EQ(Plays("pump"), 1);
    auto cuts = Named("cut");
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_LT(cuts[0]["t"].get<double>() - loadTime, 1.1);
}

// The wind area lies over whatever is in front of the nozzle: a bubble there still takes its tap.
TEST_F(BlowerTest, ABubbleInTheWindStillTakesItsTap) {
    PlayLevel(R"({"level": 1, "creature": [2.0, -3.4], "candy": [0, 2.4], "ropes": [{"anchor": [0, 3.6]}],
        "objects": [{"template": "Bubble", "position": [0, -1.0]},
                    {"template": "Blower", "position": [-1.5, -1.0]}]})");
    ASSERT_NE(GameObject::FindWithTag("Bubble"), nullptr);
    PlayScriptUntil("at 0.5 tap 0 -1.0\n", 0.7f);
    EXPECT_EQ(GameObject::FindWithTag("Bubble"), nullptr);
    EXPECT_EQ(Plays("bubble_break"), 1);
    EXPECT_EQ(Plays("pump"), 0);
}

}  // namespace
}  // namespace snip
