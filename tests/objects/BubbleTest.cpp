// Bubbles in small fixture levels: the rising speed with and without rope weight,
// the slow-down after a turn, gravity flips, a second bubble, pressing (and the
// cutter's pause that comes with it), and the candy eaten or destroyed in a bubble.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "objects/Bubble.h"
#include "objects/Character.h"
#include "objects/ObjectLevelFixture.h"
#include "rope/Candy.h"
#include "rope/RopeCutter.h"

namespace snip {
namespace {

class BubbleTest : public test::ObjectLevelFixture {
protected:
    static std::vector<Bubble*> Bubbles() {
        std::vector<Bubble*> out;
        for (GameObject* g : GameObject::FindGameObjectsWithTag("Bubble"))
            if (auto* b = g->GetComponent<Bubble>()) out.push_back(b);
        return out;
    }
    static Bubble* BubbleNamed(const std::string& name) {
        for (Bubble* b : Bubbles())
            if (b->gameObject()->name() == name) return b;
        return nullptr;
    }
    static Vec2 Velocity(Component* c) { return c->GetComponent<Rigidbody2D>()->velocity(); }

    /// The speed the bubble should have for the ropes now on the candy, from the scene.
    static float WeightedSpeed(float flySpeed, Candy& candy) {
        float m = candy.rb->mass(), total = m;
        for (Transform* rope : candy.GetConnectedChainHolders())
            total += static_cast<float>(rope->childCount()) *
                     rope->GetChild(0)->gameObject()->GetComponent<Rigidbody2D>()->mass();
        return flySpeed * std::pow(total / m, 0.2f);
    }

    /// Cuts `link` of `rope` the way a swipe does, through the level's cutter.
    static void CutLink(const std::string& rope, const std::string& link) {
        GameObject* holder = GameObject::Find(rope);
        ASSERT_NE(holder, nullptr) << rope;
        Transform* found = holder->transform()->Find(link);
        ASSERT_NE(found, nullptr) << rope << "/" << link;
        GameObject* l = found->gameObject();
        RopeCutter& cutter = *RopeCutter::instance;
        cutter.cutting = true;
        cutter.OnTriggerEnter2D(*l->GetComponent<CircleCollider2D>());
        cutter.cutting = false;
    }
};

// A candy without ropes: the rope-weight correction is exactly 1, and the pair rises at flySpeed
// (once the slow start after catching a falling candy, itself a turn upwards, is over).
TEST_F(BubbleTest, WithoutRopesTheCandyRisesAtFlySpeed) {
    struct Case {
        const char* overrides;
        float flySpeed;
    } cases[] = {{"", 2.0f}, {R"(, "overrides": {"": {"Bubble": {"flySpeed": 3.5}}})", 3.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flySpeed);
        PlayLevel(std::string(R"({"level": 1, "creature": [2.0, -3.4], "candy": [0, -1.5], "ropes": [],
            "objects": [{"template": "Bubble", "position": [0, -2.1])") + c.overrides + "}]}");
        RunUntil(0.3f);
        Bubble* bubble = Bubbles().at(0);
        Candy* candy = TheCandy();
        ASSERT_TRUE(bubble->isFlying);
        EXPECT_EQ(candy->bubble.get(), bubble);
        EXPECT_EQ(bubble->realSpeed, c.flySpeed);  // no rope: (m / m)^0.2 is exactly 1
        ASSERT_TRUE(bubble->changeDirectTime());  // it caught the candy falling
        RunUntil(*bubble->changeDirectTime() + Bubble::kTurnRecoverTime + 0.05f);
        float y0 = candy->transform()->position().y, t0 = LevelTime();
        RunUntil(t0 + 0.5f);
        float rise = (candy->transform()->position().y - y0) / 0.5f;
        EXPECT_NEAR(rise, c.flySpeed, 0.02f * c.flySpeed);
        EXPECT_NEAR(bubble->transform()->position().y, candy->transform()->position().y, 0.02f);  // centred on it
    }
}

// A falling candy caught at any phase of the 0.05 s velocity sampling starts its ride slowly:
// drops from six heights put the catch on every frame of the sampling cycle.
TEST_F(BubbleTest, CatchingAFallingCandyIsATurnWhateverTheFrame) {
    for (int i = 0; i < 6; ++i) {
        const float y = -0.9f + 0.07f * static_cast<float>(i);
        SCOPED_TRACE(y);
        PlayLevel(R"({"level": 1, "creature": [2.0, -3.4], "candy": [0, )" + std::to_string(y) +
                  R"(], "ropes": [], "objects": [{"template": "Bubble", "position": [0, -2.1]}]})");
        Bubble* bubble = Bubbles().at(0);
        while (!bubble->isFlying && LevelTime() < 1.0f) t.Frames(1);
        ASSERT_TRUE(bubble->isFlying);
        ASSERT_TRUE(bubble->changeDirectTime());
        EXPECT_NEAR(*bubble->changeDirectTime(), Time::time, 0.02f);  // at the catch, not a sample later
        RunUntil(LevelTime() + 0.3f);
        EXPECT_NEAR(Velocity(bubble).y, Bubble::kTurnSlowFactor * bubble->realSpeed, 0.05f * bubble->realSpeed);
    }
}

// Rope weight speeds the bubble up; a swipe cut takes the cut rope out of the sum a moment later.
TEST_F(BubbleTest, RopeWeightRaisesTheSpeedAndACutLowersItAgain) {
    for (int ropes : {1, 2}) {
        SCOPED_TRACE(ropes);
        PlayLevel(std::string(R"({"level": 1, "creature": [2.0, -3.4], "candy": [0, 1.0],
            "ropes": [{"anchor": [-1.2, 3.6]})") + (ropes == 2 ? R"(, {"anchor": [1.2, 3.6]})" : "") + R"(],
            "objects": [{"template": "Bubble", "position": [0, 1.0]}]})");
        RunUntil(0.3f);
        Bubble* bubble = Bubbles().at(0);
        Candy& candy = *TheCandy();
        ASSERT_TRUE(bubble->isFlying);
        ASSERT_EQ(candy.GetConnectedChainHolders().size(), static_cast<size_t>(ropes));
        const float weighted = WeightedSpeed(bubble->flySpeed, candy);
        EXPECT_GT(weighted, bubble->flySpeed);
        EXPECT_FLOAT_EQ(bubble->realSpeed, weighted);

        CutLink("Rope 1", "chain 3");
        EXPECT_FLOAT_EQ(bubble->realSpeed, weighted);  // not before the rope has left the list
        t.Frames(2);
        ASSERT_EQ(candy.GetConnectedChainHolders().size(), static_cast<size_t>(ropes - 1));
        EXPECT_FLOAT_EQ(bubble->realSpeed, WeightedSpeed(bubble->flySpeed, candy));
        if (ropes == 1) EXPECT_EQ(bubble->realSpeed, bubble->flySpeed);
    }
}

// A flying bubble dragged down by its rope and then free to rise: 70 % of its speed for 0.98 s
// after the turn, then linearly up to 100 % at 1.4 s.
TEST_F(BubbleTest, AfterATurnUpwardsItRisesSlowerForAWhile) {
    // The rope comes from below; the test moves its anchor body.
    PlayLevel(R"({"level": 1, "creature": [2.0, -3.4], "candy": [0, 0.8], "ropes": [{"anchor": [0, -1.7]}],
        "objects": [{"template": "Bubble", "position": [0, 0.8]}]})");
    auto* anchor = GameObject::Find("Anchor 1")->GetComponent<Rigidbody2D>();
    RunUntil(0.5f);
    Bubble* bubble = Bubbles().at(0);
    ASSERT_TRUE(bubble->isFlying);
    const float speed = bubble->realSpeed;
    EXPECT_GT(speed, bubble->flySpeed);  // rope-weighted
    const float held = bubble->transform()->position().y;
    anchor->SetVelocity({0, -1});  // the taut rope drags the bubble down
    RunUntil(1.0f);
    EXPECT_LT(bubble->transform()->position().y, held - 0.4f);
    anchor->SetVelocity({0, 3});  // faster than the bubble: the rope goes slack and the bubble rises
    std::vector<std::pair<float, float>> rise;  // (seconds since the turn, vertical speed)
    std::optional<float> turn;
    // The catch at the start may have counted as a turn already: the one wanted is the next.
    const std::optional<float> before = bubble->changeDirectTime();
    while (LevelTime() < 2.7f) {
        t.Frames(1);
        if (LevelTime() >= 2.4f) anchor->SetVelocity({0, 0});
        if (!turn && bubble->changeDirectTime() != before) turn = bubble->changeDirectTime();
        if (turn) rise.push_back({Time::fixedTime - *turn, Velocity(bubble).y});
    }
    ASSERT_TRUE(turn);
    EXPECT_NEAR(*turn, 1.05f, 0.1f);  // seen by the first sample after the rope let go
    EXPECT_EQ(*bubble->changeDirectTime(), *turn);  // no other turn on the way up
    ASSERT_GT(rise.back().first, 1.45f);
    // The rope and gravity take a little off what the bubble imposes; the slow phase gives that
    // share, and the speed-up after it must follow the ramp on top of it.
    float slow = 0;
    int n = 0;
    for (auto [since, v] : rise)
        if (since > 0.2f && since < 0.9f) slow += v, ++n;
    ASSERT_GT(n, 30);
    slow /= static_cast<float>(n);
    EXPECT_NEAR(slow / speed, Bubble::kTurnSlowFactor, 0.05f);
    int checked = 0;
    for (auto [since, v] : rise) {
        if (since < 0.2f) continue;  // the rope lets go during the first steps
        float factor = std::clamp(since / Bubble::kTurnRecoverTime, Bubble::kTurnSlowFactor, 1.0f);
        EXPECT_NEAR(v - slow, (factor - Bubble::kTurnSlowFactor) * speed, 0.03f * speed) << since;
        ++checked;
    }
    EXPECT_GT(checked, 70);
}

TEST_F(BubbleTest, WithGravityFlippedItSinksAtTheSameSpeed) {
    PlayLevel(R"({"level": 1, "creature": [2.0, -3.4], "candy": [0, -3.0], "ropes": [],
        "objects": [{"template": "Bubble", "position": [0, -3.6]}]})");
    RunUntil(0.3f);
    Bubble* bubble = Bubbles().at(0);
    ASSERT_TRUE(bubble->isFlying && bubble->changeDirectTime());
    RunUntil(*bubble->changeDirectTime() + Bubble::kTurnRecoverTime + 0.05f);  // past the catch's slow start
    const float sag = 0.06f;  // what gravity on the candy takes off the imposed speed in one step
    EXPECT_NEAR(Velocity(bubble).y, 2.0f, sag);
    Physics2D::SetGravity({0, 9.81f});
    t.Frames(1);
    EXPECT_LT(Velocity(bubble).y, -1.0f);  // at once; the candy's own momentum takes a step or two
    t.Frames(5);
    EXPECT_NEAR(Velocity(bubble).y, -2.0f, sag);
    float y0 = bubble->transform()->position().y;
    RunUntil(LevelTime() + 0.5f);
    EXPECT_NEAR(bubble->transform()->position().y - y0, -1.0f, 0.03f);
    // Flipped back it rises again, and since that is a turn from falling to rising, slowly at first.
    Physics2D::SetGravity({0, -9.81f});
    RunUntil(LevelTime() + 0.2f);
    EXPECT_NEAR(Velocity(bubble).y, 2.0f * Bubble::kTurnSlowFactor, sag);
}

// A bubble carrying the candy bursts a waiting one that it touches; the candy stays in its own.
TEST_F(BubbleTest, ACarryingBubbleBurstsTheBubbleItTouches) {
    PlayLevel(R"({"level": 1, "creature": [2.0, -3.4], "candy": [0, -2.0], "ropes": [],
        "objects": [{"template": "Bubble", "name": "Low", "position": [0, -2.6]},
                    {"template": "Bubble", "name": "High", "position": [0, 0.5]}]})");
    RunUntil(0.4f);
    Ref<Bubble> low = BubbleNamed("Low"), high = BubbleNamed("High");
    ASSERT_TRUE(low && high);
    ASSERT_TRUE(low->isFlying);
    EXPECT_EQ(Plays("bubble_break"), 0);
    while (high && LevelTime() < 2.5f) t.Frames(1);
    EXPECT_FALSE(high);  // burst on contact, gone at the end of that frame
    EXPECT_EQ(CountNamed("BubbleEffect"), 1);
    EXPECT_GT(LevelTime(), 1.0f);  // when the two met, not before
    ASSERT_TRUE(low);
    EXPECT_TRUE(low->isFlying);
    EXPECT_EQ(TheCandy()->bubble.get(), low.get());
    EXPECT_EQ(Plays("bubble_break"), 1);
}

// Pressing a bubble that lies over a rope: the swipe that starts with the press cuts nothing
// during the first 0.2 seconds, and cuts again after them.
TEST_F(BubbleTest, APressedBubbleOverARopeStopsCuttingForAFifthOfASecond) {
    struct Case {
        float crossAfter;  // seconds from the press until the swipe crosses the rope
        bool cuts;
    } cases[] = {{0.05f, false}, {0.08f, false}, {0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crossAfter);
        events.clear();
        // The rope runs at x = 0 under the bubble's left edge; the swipe goes left from its centre.
        PlayLevel(R"({"level": 1, "creature": [2.0, -3.4], "candy": [0, 0.8], "ropes": [{"anchor": [0, 3.8]}],
            "objects": [{"template": "Bubble", "position": [0.25, 2.5]}]})");
        float over = c.crossAfter * 6.0f;  // 1.5 units at constant speed, the rope 0.25 in
        PlayScriptUntil("at 1.0 swipe 0.25 2.5 to -1.25 2.5 over " + std::to_string(over), 1.1f + over);
        EXPECT_TRUE(Bubbles().empty());
        EXPECT_EQ(Plays("bubble_break"), 1);
        auto cuts = Named("cut");
        EXPECT_EQ(cuts.size(), c.cuts ? 1u : 0u);
        // A slow swipe: the blade comes back on the rope (it reaches 0.22 either side of it).
        if (c.cuts && !cuts.empty()) {
            double at = cuts[0]["t"].get<double>() - loadTime;
            EXPECT_GE(at, 1.0 + Bubble::kCutterPause);
            EXPECT_LE(at, 1.0 + c.crossAfter);
        }
    }
}

// A press right on a link of a rope under the bubble reaches the bubble, also when the rope was
// made after the bubble (a ring's): links take no presses. The bubble bursts and the tap cuts nothing.
TEST_F(BubbleTest, APressOnARingsRopeUnderTheBubblePopsItAndCutsNothing) {
    // The candy starts in the bubble and in the ring, which ties it down: a kite over the ring.
    PlayLevel(R"({"level": 1, "creature": [2.0, -3.4], "candy": [0, 0.8], "ropes": [],
        "suspensions": [{"position": [-0.5, 0.8], "radius": 0.6, "ropeLength": 1.0}],
        "objects": [{"template": "Bubble", "position": [0, 0.8]}]})");
    RunUntil(2.0f);
    GameObject* holder = GameObject::Find("CHolder");
    ASSERT_NE(holder, nullptr);
    Transform* rope = holder->transform();
    ASSERT_GT(rope->childCount(), 2);
    ASSERT_EQ(Bubbles().size(), 1u);
    // The link next to the candy's end lies inside the bubble's tap area.
    Vec3 link = rope->GetChild(rope->childCount() - 2)->position();
    Vec3 centre = Bubbles()[0]->transform()->position();
    ASSERT_LT(std::hypot(link.x - centre.x, link.y - centre.y), 0.3f);
    PlayScriptUntil("at 2.05 tap " + std::to_string(link.x) + " " + std::to_string(link.y), 2.5f);
    EXPECT_TRUE(Bubbles().empty());
    EXPECT_EQ(Plays("bubble_break"), 1);
    EXPECT_TRUE(Named("cut").empty());
}

// The candy touches a bubble and the bubble is pressed before it closes around the candy: it bursts,
// never flies, and the candy falls on.
TEST_F(BubbleTest, PressedWhileClosingInItNeverFlies) {
    PlayLevel(R"({"level": 1, "creature": [2.0, -3.4], "candy": [0, 0], "ropes": [],
        "objects": [{"template": "Bubble", "position": [0, -0.6]}]})");
    Ref<Bubble> bubble = Bubbles().at(0);
    t.Frames(1);
    ASSERT_TRUE(bubble);
    ASSERT_TRUE(bubble->followCandy());  // caught, closing in
    PlayScriptUntil("frame 4 tap 0 -0.6", 0.4f);
    EXPECT_FALSE(bubble);
    Candy* candy = TheCandy();
    EXPECT_FALSE(candy->bubble);
    EXPECT_LT(Velocity(candy).y, -2.0f);  // falling free
    EXPECT_EQ(Plays("bubble_break"), 1);
}

// The creature eats a candy carried by a bubble: the bubble stops, shrinks with the candy into
// the creature and bursts when the candy is destroyed.
TEST_F(BubbleTest, EatenTogetherWithTheCandy) {
    PlayLevel(R"({"level": 1, "creature": [0, 2.2], "candy": [0, -1.5], "ropes": [],
        "objects": [{"template": "Bubble", "position": [0, -2.1]}]})");
    Ref<Bubble> bubble = Bubbles().at(0);
    float complete = -1;
    while (LevelTime() < 4.5f && Named("level_won").empty()) {
        t.Frames(1);
        if (complete < 0 && controller().status == MainController::Status::Complete) {
            complete = Time::time;
            ASSERT_TRUE(bubble);
            EXPECT_FALSE(bubble->isFlying);
            EXPECT_EQ(Plays("bubble_break"), 0);
        }
        if (complete >= 0 && Time::time < complete + 0.1f) {
            ASSERT_TRUE(bubble);
            EXPECT_LT(bubble->transform()->localScale().x, 1.0f);
        }
    }
    ASSERT_GE(complete, 0);
    EXPECT_FALSE(bubble);
    EXPECT_EQ(Plays("bubble_break"), 1);
    EXPECT_EQ(Plays("eating"), 1);
    ASSERT_EQ(Named("level_won").size(), 1u);
}

// The candy destroyed while a bubble carries it takes the bubble with it.
TEST_F(BubbleTest, ADestroyedCandyBurstsItsBubble) {
    PlayLevel(R"({"level": 1, "creature": [2.0, -3.4], "candy": [0, -1.5], "ropes": [],
        "objects": [{"template": "Bubble", "position": [0, -2.1]}]})");
    RunUntil(0.5f);
    Ref<Bubble> bubble = Bubbles().at(0);
    ASSERT_TRUE(bubble->isFlying);
    TheCandy()->Destroy();
    EXPECT_TRUE(bubble->isDestroyed);
    t.Frames(1);
    EXPECT_FALSE(bubble);
    EXPECT_FALSE(TheCandy());
    EXPECT_EQ(Plays("bubble_break"), 1);
    EXPECT_EQ(Plays("candy_break"), 1);
    EXPECT_EQ(CountNamed("BubbleEffect"), 1);
    EXPECT_EQ(CountNamed("CandyExplodeEffect"), 1);
}

}  // namespace
}  // namespace snip
