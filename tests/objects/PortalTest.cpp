// Portals in the real level scene: which approaches a portal takes (the 45-degree
// cone round head-on, never a candy at rest), the passage (hidden for 0.15 s, out
// along the exit's spawn line at the entry speed less the exit's drag), the exit's
// 0.3 s guard, ropes letting go, and a bubble travelling with the candy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "objects/Bubble.h"
#include "objects/ObjectLevelFixture.h"
#include "objects/Portal.h"
#include "play/MainController.h"
#include "rope/Candy.h"
#include "rope/UseLineRenderer.h"

namespace snip {
namespace {

class PortalTest : public test::ObjectLevelFixture {
protected:
    void TearDown() override {
        Physics2D::SetGravity({0, -9.81f});
        ObjectLevelFixture::TearDown();
    }

    /// A level with a free candy at `candy`, the pair A at (0, 0) facing up and B at `b`
    /// turned by `bRotation`, with `extra` appended to B's overrides; gravity off after the start.
    void PlayPair(Vec2 candy, Vec2 b = {1.5f, 2.5f}, float bRotation = 0, const std::string& extra = "",
                  const std::string& ropes = "[]", const std::string& objects = "") {
        char text[1600];
        std::snprintf(text, sizeof text, R"({"level": 1, "creature": [-2.0, -3.4], "candy": [%g, %g], "ropes": %s,
            "objects": [{"template": "PortalPair", "name": "Pair", "overrides": {
              "A": {"transform": {"position": [0, 0]}},
              "B": {"transform": {"position": [%g, %g], "rotation": %g}%s}}}%s]})",
                      candy.x, candy.y, ropes.c_str(), b.x, b.y, bRotation, extra.c_str(), objects.c_str());
        PlayLevel(text);
        Physics2D::SetGravity({0, 0});
    }
    static Portal* PortalNamed(const char* name) {
        GameObject* pair = GameObject::Find("Pair");
        Transform* end = pair ? pair->transform()->Find(name) : nullptr;
        return end ? end->gameObject()->GetComponent<Portal>() : nullptr;
    }
    /// Frames until the candy's object is inactive (taken) or `seconds` have passed; true when taken.
    bool RunUntilTaken(Candy& candy, float seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            t.Frames(1);
            if (!candy.gameObject()->activeSelf()) return true;
        }
        return false;
    }
    /// Frames until the candy is shown again; the number of frames it took (-1: never within 1 s).
    int FramesUntilShown(Candy& candy) {
        for (int f = 1; f <= 60; ++f) {
            t.Frames(1);
            if (candy.gameObject()->activeSelf()) return f;
        }
        return -1;
    }
};

// Velocity at angle a from the face (a = 180: straight into it), the candy starting 1 unit back
// along it from A's centre. The 45-degree limit itself is not taken; a candy at rest never is.
TEST_F(PortalTest, TakesOnlyWithin45DegreesOfHeadOn) {
    struct Case {
        float angle;  // degrees between the velocity and A's face (up)
        bool taken;
    } cases[] = {{180, true}, {136, true}, {135, false}, {120, false}, {90, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const float rad = c.angle * kDeg2Rad;
        Vec2 dir{std::sin(rad), std::cos(rad)};
        if (c.angle == 135) dir = {std::sqrt(0.5f), -std::sqrt(0.5f)};  // exactly 45 degrees off
        PlayPair(dir * -1.0f);
        Candy* candy = TheCandy();
        ASSERT_TRUE(candy);
        candy->rb->SetVelocity(dir * 5.0f);
        EXPECT_EQ(RunUntilTaken(*candy, 0.5f), c.taken);
        EXPECT_EQ(candy->isPulling, c.taken);
    }
    // The test itself, at and near the limit, whatever the speed.
    EXPECT_FALSE(Portal::Takes({1, -1}, {0, 1}));
    EXPECT_FALSE(Portal::Takes({-3, -3}, {0, 1}));
    EXPECT_TRUE(Portal::Takes({0.999f, -1.0f}, {0, 1}));
    EXPECT_FALSE(Portal::Takes({0, 0}, {0, 1}));
    EXPECT_FALSE(Portal::Takes({0, 5}, {0, 1}));
}

// A still candy touching the face: a contact that starts while the candy rests does not take it.
TEST_F(PortalTest, ACandyAtRestOnThePortalStays) {
    PlayPair({2.0f, 0});
    Candy* candy = TheCandy();
    ASSERT_TRUE(candy);
    candy->rb->SetVelocity({0, 0});
    t.Frames(1);
    Portal* a = PortalNamed("A");
    a->OnTriggerEnter2D(*candy->GetComponent<CircleCollider2D>());
    EXPECT_TRUE(candy->gameObject()->activeSelf());
    EXPECT_FALSE(candy->isPulling);
    // The same contact while the candy moves into the face takes it.
    candy->rb->SetVelocity({0, -1});
    a->OnTriggerEnter2D(*candy->GetComponent<CircleCollider2D>());
    EXPECT_FALSE(candy->gameObject()->activeSelf());
}

// In at 5 units/s, out of B (drag 0.2, turned 90 degrees: its face and spawn line point to -x)
// 0.15 s later at 4 units/s from the spawn point, along the line from B's centre through it.
TEST_F(PortalTest, ComesOutAtTheEntrySpeedLessTheExitDrag) {
    PlayPair({0, 1.0f}, {1.5f, 2.5f}, 90, R"(, "Portal": {"drag": 0.2})");
    Candy* candy = TheCandy();
    Portal* a = PortalNamed("A");
    Portal* b = PortalNamed("B");
    ASSERT_TRUE(a && b);
    candy->rb->SetVelocity({0, -5});
    ASSERT_TRUE(RunUntilTaken(*candy, 0.5f));
    EXPECT_TRUE(a->GetComponent<Animator>()->IsInState("In"));
    const int frames = FramesUntilShown(*candy);
    EXPECT_NEAR(frames, 9, 1) << "0.15 s";
    EXPECT_NEAR(b->pushMagnitude, 5.0f, 0.01f);
    const Vec2 spawn = b->transform()->Find("Spawnpoint")->position().xy();
    EXPECT_NEAR(spawn.x, 0.9f, 1e-4f);
    const Vec2 v = candy->rb->velocity();
    EXPECT_NEAR(v.Length(), 4.0f, 0.01f);
    EXPECT_NEAR(v.x, -4.0f, 0.01f);
    EXPECT_NEAR(v.y, 0.0f, 0.01f);
    EXPECT_NEAR(candy->transform()->position().x, spawn.x - 4.0f / 60, 0.08f);
    EXPECT_NEAR(candy->transform()->position().y, 2.5f, 0.02f);
    EXPECT_TRUE(b->GetComponent<Animator>()->IsInState("Out"));
    EXPECT_FALSE(candy->seenCamera) << "after an exit the candy must be seen again";
    EXPECT_EQ(Plays("portal"), 1);
}

// B's face points back the way the candy leaves; the candy is sent back into it. Within
// 0.3 s of the exit B does not take it, after that it does.
TEST_F(PortalTest, TheExitIgnoresTheCandyFor03Seconds) {
    struct Case {
        float turnAfter;  // seconds after the exit at which the candy is sent back into B
        bool taken;
    } cases[] = {{0.05f, false}, {0.4f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turnAfter);
        PlayPair({0, 1.0f}, {1.5f, 2.5f}, 0);
        Candy* candy = TheCandy();
        Portal* b = PortalNamed("B");
        candy->rb->SetVelocity({0, -5});
        ASSERT_TRUE(RunUntilTaken(*candy, 0.5f));
        ASSERT_GT(FramesUntilShown(*candy), 0);
        ASSERT_EQ(b->pushingList().size(), 1u);
        // Out of B's trigger area first (0.66 from its centre), then back in.
        RunUntil(LevelTime() + c.turnAfter);
        ASSERT_GT(candy->transform()->position().y - 2.5f, 0.66f);
        candy->rb->SetVelocity({0, -5});
        EXPECT_EQ(RunUntilTaken(*candy, 0.6f), c.taken);
        if (c.taken) {
            EXPECT_TRUE(b->pushingList().empty());
            ASSERT_GT(FramesUntilShown(*candy), 0);
            EXPECT_NEAR(candy->transform()->position().y, 0.6f, 0.1f) << "out of A";
        }
    }
}

// A candy on two ropes is pulled: both ropes let go at once (out of the level's list, their
// joints to the candy gone, both fading) and the candy comes out free.
TEST_F(PortalTest, EveryRopeLetsGo) {
    PlayPair({0, 1.0f}, {1.5f, 2.0f}, 0, "", R"([{"anchor": [-1.0, 2.6]}, {"anchor": [1.0, 2.6]}])");
    Candy* candy = TheCandy();
    ASSERT_EQ(MainController::instance->chainHolders.size(), 2u);
    std::vector<Ref<Transform>> ropes = MainController::instance->chainHolders;
    PortalNamed("A")->Pull(*candy);
    EXPECT_TRUE(MainController::instance->chainHolders.empty());
    for (auto& rope : ropes) {
        ASSERT_TRUE(rope);
        EXPECT_TRUE(rope->gameObject()->GetComponent<UseLineRenderer>()->disappearing);
    }
    t.Frames(1);
    EXPECT_TRUE(candy->GetComponents<DistanceJoint2D>().empty());
    for (auto& rope : ropes)
        if (rope && rope->childCount() > 0) {
            auto* hinge = rope->GetChild(rope->childCount() - 1)->gameObject()->GetComponent<HingeJoint2D>();
            EXPECT_TRUE(!hinge || hinge->connectedBody != candy->rb);
        }
    ASSERT_GT(FramesUntilShown(*candy), 0);
    // Out of B at rest (the candy was still) and free: it falls with gravity back on, unheld.
    Physics2D::SetGravity({0, -9.81f});
    RunUntil(LevelTime() + 0.5f);
    EXPECT_LT(candy->transform()->position().y, 2.6f - 0.9f);
    EXPECT_LT(candy->rb->velocity().y, -3.0f);
}

// A candy riding a bubble upwards into A turned over (its face down): the bubble is hidden and
// shown with the candy, placed on it at B's exit, and goes on carrying it.
TEST_F(PortalTest, ABubbleTravelsWithTheCandy) {
    PlayLevel(R"({"level": 1, "creature": [-2.0, -3.4], "candy": [0, -2.0], "ropes": [],
        "objects": [{"template": "Bubble", "position": [0, -2.6]},
          {"template": "PortalPair", "name": "Pair", "overrides": {
            "A": {"transform": {"position": [0, 0.2], "rotation": 180}},
            "B": {"transform": {"position": [1.6, -2.0], "rotation": 0}}}}]})");
    Candy* candy = TheCandy();
    ASSERT_TRUE(RunUntilTaken(*candy, 3.0f));
    Bubble* bubble = candy->bubble.get();
    ASSERT_TRUE(bubble) << "the bubble caught the candy on the way";
    EXPECT_FALSE(bubble->gameObject()->activeSelf());
    ASSERT_GT(FramesUntilShown(*candy), 0);
    EXPECT_TRUE(bubble->gameObject()->activeSelf());
    Vec2 c = candy->transform()->position().xy(), b = bubble->transform()->position().xy();
    EXPECT_NEAR(c.x, 1.6f, 0.05f);
    EXPECT_NEAR(b.x, c.x, 0.05f);
    EXPECT_NEAR(b.y, c.y, 0.1f);
    RunUntil(LevelTime() + 0.5f);
    EXPECT_EQ(candy->bubble.get(), bubble);
    EXPECT_GT(candy->transform()->position().y, -1.4f + 0.4f) << "still rising in its bubble";
    EXPECT_NEAR(bubble->transform()->position().x, candy->transform()->position().x, 0.05f);
}

}  // namespace
}  // namespace snip
