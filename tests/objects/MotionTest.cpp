// The motion behaviours: a line mover's back and forth (travelling to its first
// point first when placed elsewhere) and a spinner's steady turn, in game time.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "objects/CRotate.h"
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

}  // namespace
}  // namespace snip
