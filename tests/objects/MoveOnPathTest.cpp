// The path mover visits its points in the order its loop type gives, at its
// speed, and takes waypoints given before it starts over its path objects.
#include <gtest/gtest.h>

#include <vector>

#include "objects/MoveOnPath.h"
#include "support/TestApp.h"

namespace snip {
namespace {

struct LoopCase {
    const char* name;
    LoopType loop;
    std::vector<int> visits;  // indices reached, in order, from index 0
    // The case's name in the test log instead of its bytes.
    friend void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }
};

class MoveOnPathTest : public ::testing::Test {
protected:
    void TearDown() override { t.scene().Clear(); }

    // Three points 1 unit apart along x; the mover starts on the first.
    MoveOnPath* Mover(LoopType loop) {
        for (int i = 0; i < 3; ++i) {
            GameObject* p = t.scene().CreateObject("P" + std::to_string(i));
            p->transform()->SetPosition(Vec2{float(i), 0});
            points.push_back(p->transform());
        }
        GameObject* star = t.scene().CreateObject("star");
        auto* m = star->AddComponent<MoveOnPath>();
        for (auto* p : points) m->paths.push_back(p);
        m->loopType = loop;
        m->speed = 10;  // 0.1 s per leg of 1 unit
        return m;
    }
    // Runs `frames` frames and lists each index as it is reached (the mover sits on the point).
    std::vector<int> Visits(MoveOnPath* m, int frames) {
        std::vector<int> reached;
        int heading = -1;
        for (int f = 0; f < frames; ++f) {
            t.Frames(1);
            if (m->currentIndex != heading) {
                if (heading >= 0) {
                    Vec3 at = m->transform()->position();
                    EXPECT_NEAR(at.x, m->waypoints()[heading].x, 1e-4) << "frame " << f;
                    reached.push_back(heading);
                }
                heading = m->currentIndex;
            }
        }
        return reached;
    }
    test::TestApp t;
    std::vector<Transform*> points;
};

class MoveOnPathLoopTest : public MoveOnPathTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(MoveOnPathLoopTest, VisitsPointsInLoopOrder) {
    const LoopCase& c = GetParam();
    MoveOnPath* m = Mover(c.loop);
    std::vector<int> reached = Visits(m, 60);
    reached.resize(std::min(reached.size(), c.visits.size()));
    EXPECT_EQ(reached, c.visits);
}

INSTANTIATE_TEST_SUITE_P(Loops, MoveOnPathLoopTest,
                         ::testing::Values(LoopCase{"PingPong", LoopType::PingPong, {1, 2, 1, 0, 1, 2}},
                                           LoopCase{"Loop", LoopType::Loop, {1, 2, 0, 1, 2}},
                                           LoopCase{"None", LoopType::None, {1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no loop the mover ends on the last point and stays there.
TEST_F(MoveOnPathTest, NoLoopRestsOnLastPoint) {
    MoveOnPath* m = Mover(LoopType::None);
    t.Seconds(1);
    EXPECT_EQ(m->currentIndex, 2);
    EXPECT_NEAR(m->transform()->position().x, 2, 1e-4);
    EXPECT_FALSE(Tween::IsTweening(m->gameObject()));
}

// Waypoints given before the start replace the path objects; a leg takes its length over the speed.
TEST_F(MoveOnPathTest, WaypointsGivenBeforeStartWin) {
    MoveOnPath* m = Mover(LoopType::None);
    m->SetWaypoints({Vec3(0, 0, 0), Vec3(0, 1, 0)});
    t.Frames(3);  // 0.05 s of the 0.1 s leg
    float y = m->transform()->position().y;
    EXPECT_GT(y, 0.2f);
    EXPECT_LT(y, 0.8f);
    t.Seconds(0.5f);
    EXPECT_EQ(m->currentIndex, 1);
    EXPECT_NEAR(m->transform()->position().y, 1, 1e-4);
    EXPECT_NEAR(m->transform()->position().x, 0, 1e-4);
}

}  // namespace
}  // namespace snip
