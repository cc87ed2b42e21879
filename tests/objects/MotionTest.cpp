// The motion behaviours: a line mover's back and forth (travelling to its first
// point first when placed elsewhere), a spinner's steady turn and a circle mover's
// orbit, in game time; the box clamp after the frame's moves; the parent follower.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "objects/CRotate.h"
#include "objects/FollowParent.h"
#include "objects/LimitPosition.h"
#include "objects/MoveOnCircle.h"
#include "objects/MoveOnLine.h"
#include "support/TestApp.h"

namespace snip {
namespace {

struct LineCase {
    const char* name;
    Vec2 start;                                // A is (0, 0), B is (2, 0), speed 1
    std::vector<std::pair<float, float>> xAt;  // (seconds, x)
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class MoveOnLineTest : public ::testing::TestWithParam<LineCase> {
protected:
    void TearDown() override {
        t.scene().Clear();
        Time::timeScale = 1;
    }
    test::TestApp t;
};

TEST_P(MoveOnLineTest, GlidesBackAndForthAtItsSpeed) {
    const LineCase& c = GetParam();
    GameObject* a = t.scene().CreateObject("A");
    GameObject* b = t.scene().CreateObject("B");
    b->transform()->SetPosition(Vec2{2, 0});
    GameObject* spike = t.scene().CreateObject("Spike");
    spike->transform()->SetPosition(c.start);
    auto* mover = spike->AddComponent<MoveOnLine>();
    mover->pointA = a->transform();
    mover->pointB = b->transform();
    mover->speed = 1;
    int frame = 0;
    for (auto [seconds, x] : c.xAt) {
        int until = static_cast<int>(seconds * 60 + 0.5f);
        t.Frames(until - frame);
        frame = until;
        EXPECT_NEAR(spike->transform()->position().x, x, 0.02f) << "at " << seconds << " s";
        EXPECT_NEAR(spike->transform()->position().y, 0, 1e-4f) << "at " << seconds << " s";
        // The ends are read when the back and forth starts (by 1 s in both cases):
        // moving them later changes nothing.
        if (seconds >= 1) {
            b->transform()->SetPosition(Vec2{5, 5});
            a->transform()->SetPosition(Vec2{-5, -5});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, MoveOnLineTest,
    ::testing::Values(LineCase{"OnA", {0, 0}, {{0.5f, 0.5f}, {1.5f, 1.5f}, {2, 2}, {3, 1}, {4, 0}, {4.5f, 0.5f}}},
                      // 1 s to reach A, then the back and forth between A and B.
                      LineCase{"AwayFromA", {-1, 0}, {{0.5f, -0.5f}, {1, 0}, {2, 1}, {3, 2}, {3.5f, 1.5f}, {5, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CRotate, TurnsAtItsRateInGameTimeOnly) {
    struct Case {
        float speed, seconds, scale, angle;
    };
    const Case cases[] = {
        {90, 1, 1, 90}, {-45, 2, 1, -90}, {60, 7, 1, 60}, {0, 1, 1, 0}, {90, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " deg/s for " << c.seconds << " s at scale " << c.scale);
        test::TestApp t;
        GameObject* bar = t.scene().CreateObject("Bar");
        bar->transform()->SetLocalRotation(0);
        bar->AddComponent<CRotate>()->speed = c.speed;
        Time::timeScale = c.scale;
        t.Seconds(c.seconds);
        Time::timeScale = 1;
        float got = bar->transform()->localRotation();
        float diff = std::fmod(got - c.angle + 720.0f, 360.0f);
        EXPECT_NEAR(std::min(diff, 360 - diff), 0, 0.05f) << "got " << got;
        EXPECT_LT(std::fabs(got), 360.0f) << "kept within a turn";
        t.scene().Clear();
    }
}

struct CircleCase {
    const char* name;
    float speed, startAngle, radius;
    Vec2 centre;
    float seconds;
    friend void PrintTo(const CircleCase& c, std::ostream* os) { *os << c.name; }
};

class MoveOnCircleTest : public ::testing::TestWithParam<CircleCase> {
protected:
    void TearDown() override { t.scene().Clear(); }
    test::TestApp t;
};

// The angle grows before the object is placed: after n frames it stands at
// startAngle + speed × n/60, on the circle, at z = 0 whatever its z was.
TEST_P(MoveOnCircleTest, StandsAtItsAngleOfEveryFrame) {
    const CircleCase& c = GetParam();
    GameObject* hub = t.scene().CreateObject("Hub");
    hub->transform()->SetPosition(c.centre);
    GameObject* spike = t.scene().CreateObject("Spike");
    spike->transform()->SetPosition(Vec3{-7, 9, 4});
    auto* mover = spike->AddComponent<MoveOnCircle>();
    mover->center = hub->transform();
    mover->speed = c.speed;
    mover->radius = c.radius;
    mover->currentAngle = c.startAngle;
    int frames = static_cast<int>(c.seconds * 60 + 0.5f);
    t.Frames(frames);
    float theta = c.startAngle + c.speed * static_cast<float>(frames) / 60.0f;
    Vec3 p = spike->transform()->position();
    EXPECT_NEAR(p.x, c.centre.x + std::cos(theta) * c.radius, 1e-3f);
    EXPECT_NEAR(p.y, c.centre.y + std::sin(theta) * c.radius, 1e-3f);
    EXPECT_EQ(p.z, 0);
    EXPECT_LT(std::fabs(mover->currentAngle), 6.2832f) << "kept within a turn";
}

INSTANTIATE_TEST_SUITE_P(
    Orbits, MoveOnCircleTest,
    ::testing::Values(CircleCase{"FirstFrame", 1, 0, 2, {1, 1}, 1.0f / 60},  // close to (3, 1, 0)
                      CircleCase{"QuarterTurn", 1, 0, 2, {1, 1}, 1.5708f},
                      CircleCase{"Clockwise", -1.5f, 1.0f, 0.8f, {0, 2.6f}, 2},
                      CircleCase{"ManyTurns", 1.5f, 0, 1, {0, 0}, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MoveOnCircle, FirstFrameIsNearlyOnTheStartingAngle) {
    test::TestApp t;
    GameObject* hub = t.scene().CreateObject("Hub");
    hub->transform()->SetPosition(Vec2{1, 1});
    GameObject* o = t.scene().CreateObject("O");
    auto* mover = o->AddComponent<MoveOnCircle>();
    mover->center = hub->transform();
    mover->radius = 2;
    t.Frames(1);
    Vec3 p = o->transform()->position();
    EXPECT_NEAR(p.x, 3, 1e-3f);
    EXPECT_NEAR(p.y, 1 + 2 * std::sin(1.0f / 60), 1e-4f);
    EXPECT_GT(p.y, 1.0f) << "already that frame's time along";
    t.scene().Clear();
}

// The box clamp, alone and after a mover in the same frame (it runs after every update).
TEST(LimitPosition, ClampsIntoItsBoxAfterTheFramesMoves) {
    test::TestApp t;
    GameObject* o = t.scene().CreateObject("O");
    o->transform()->SetPosition(Vec3{3, -5, 4});
    auto* box = o->AddComponent<LimitPosition>();
    box->minXAndY = {-1, -2};
    box->maxXAndY = {1, 2};
    t.Frames(1);
    Vec3 p = o->transform()->position();
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, -2);
    EXPECT_EQ(p.z, 4);
    // An orbit of radius 3 round the origin, clamped: never outside the box in any frame.
    GameObject* hub = t.scene().CreateObject("Hub");
    auto* mover = o->AddComponent<MoveOnCircle>();
    mover->center = hub->transform();
    mover->radius = 3;
    mover->speed = 1.5f;
    bool reachedCorner = false;
    for (int f = 0; f < 300; ++f) {
        t.Frames(1);
        p = o->transform()->position();
        ASSERT_LE(std::fabs(p.x), 1.0f);
        ASSERT_LE(std::fabs(p.y), 2.0f);
        reachedCorner |= std::fabs(p.x) == 1 && std::fabs(p.y) == 2;
    }
    EXPECT_TRUE(reachedCorner);
    // With the minimum above the maximum the minimum wins below, the maximum above.
    box->minXAndY = {2, -2};
    box->maxXAndY = {1, 2};
    t.scene().Destroy(mover);
    t.Frames(1);
    o->transform()->SetPosition(Vec3{0, 0, 0});
    t.Frames(1);
    EXPECT_EQ(o->transform()->position().x, 2);
    o->transform()->SetPosition(Vec3{5, 0, 0});
    t.Frames(1);
    EXPECT_EQ(o->transform()->position().x, 1);
    t.scene().Clear();
}

// Keeps its world offset to the parent, neither turning nor scaling with it; stops
// once the parent is gone; warns without a parent.
TEST(FollowParent, KeepsItsWorldOffsetToTheParent) {
    test::TestApp t;
    GameObject* parent = t.scene().CreateObject("Parent");
    parent->transform()->SetPosition(Vec2{1, 1});
    GameObject* child = t.scene().CreateObject("Child", parent->transform());
    child->transform()->SetPosition(Vec2{2, 3});
    child->AddComponent<FollowParent>();
    t.Frames(1);
    parent->transform()->SetPosition(Vec2{-1, 0});
    parent->transform()->SetLocalRotation(90);
    parent->transform()->SetLocalScale(Vec3{2, 2, 1});
    t.Frames(1);
    Vec3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 2, 1e-4f);

    LogCapture log;
    GameObject* orphan = t.scene().CreateObject("Orphan");
    orphan->transform()->SetPosition(Vec2{4, 4});
    orphan->AddComponent<FollowParent>();
    t.Frames(2);
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "Object Orphan has attached 'FollowParent' script, but it hasn't parent"), 1);
    EXPECT_EQ(orphan->transform()->position().x, 4);
    t.scene().Clear();
}

}  // namespace
}  // namespace snip
