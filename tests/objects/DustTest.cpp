// Dust trails: how many pieces a segment or a circle gets and where they lie, and
// the builders placing them on the frame after they start, as children that keep
// their world positions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/data/SceneLoader.h"
#include "engine/render/Sprite.h"
#include "objects/CircleDustBuilder.h"
#include "objects/DustBuilder.h"
#include "support/TestApp.h"

namespace snip {
namespace {

// One path and the pieces expected on it; an empty `along` means that the path gets none.
struct DustPathCase {
    const char* name;
    // Corners must run towards positive x at one y: the test adds each distance to the first
    // corner's x and expects that corner's y throughout.
    std::vector<Vec3> corners;
    std::vector<float> along;  // expected distances of the pieces from the first corner, along the path
    // GoogleTest finds this friend by argument-dependent lookup and prints the case's name instead
    // of the struct's raw bytes.
    friend void PrintTo(const DustPathCase& c, std::ostream* os) { *os << c.name; }
};

class DustPathTest : public ::testing::TestWithParam<DustPathCase> {};

// Pieces of a straight run along x: the expected distances are their x.
TEST_P(DustPathTest, PiecesAreEvenlySpacedEndingOnEachCorner) {
    const DustPathCase& c = GetParam();
    std::vector<Vec3> got = DustBuilder::Layout(c.corners);
    // Has to stop the test on a mismatch, because the loop indexes `along` by the size of `got`.
    // With equal sizes, NoPoints never enters the loop, so its missing first corner is not read.
    ASSERT_EQ(got.size(), c.along.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, c.corners[0].x + c.along[i], 1e-5) << "piece " << i;
        EXPECT_NEAR(got[i].y, c.corners[0].y, 1e-5) << "piece " << i;
    }
}

// The counts follow whole spacings of at least 0.2 per segment, stretched to fill it: 1.1 / 0.2 =
// 5.5 gives 5 pieces 0.22 apart, 0.5 gives 2 pieces 0.25 apart, and 0.19 gives none. The start of
// a path gets no piece, and in TwoSegments the shared corner at 1.1 gets just one.
INSTANTIATE_TEST_SUITE_P(
    Segments, DustPathTest,
    ::testing::Values(DustPathCase{"Length1_1", {{0, 0, 0}, {1.1f, 0, 0}}, {0.22f, 0.44f, 0.66f, 0.88f, 1.1f}},
                      DustPathCase{"Length0_5", {{0, 0, 0}, {0.5f, 0, 0}}, {0.25f, 0.5f}},
                      DustPathCase{"Length0_19", {{0, 0, 0}, {0.19f, 0, 0}}, {}},
                      DustPathCase{"WholeSpacings", {{0, 0, 0}, {1.0f, 0, 0}}, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}},
                      DustPathCase{"TwoSegments",
                                   {{-1.1f, 0, 0}, {0, 0, 0}, {1.1f, 0, 0}},
                                   {0.22f, 0.44f, 0.66f, 0.88f, 1.1f, 1.32f, 1.54f, 1.76f, 1.98f, 2.2f}},
                      DustPathCase{"OnePoint", {{0, 0, 0}}, {}}, DustPathCase{"NoPoints", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DustLayout, ADiagonalSegmentKeepsItsDirectionAndZ) {
    auto got = DustBuilder::Layout({{0, 0, 2}, {0.6f, 0.8f, 2}});  // length 1
    ASSERT_EQ(got.size(), 5u);
    // Five pieces on length 1 lie 0.2 apart, so the first is at 0.2 * (0.6, 0.8) = (0.12, 0.16).
    EXPECT_NEAR(got[0].x, 0.12f, 1e-5);
    EXPECT_NEAR(got[0].y, 0.16f, 1e-5);
    EXPECT_NEAR(got[4].x, 0.6f, 1e-5);
    EXPECT_NEAR(got[4].y, 0.8f, 1e-5);
    for (auto p : got) EXPECT_FLOAT_EQ(p.z, 2);
}

TEST(DustLayout, ACircleOfRadiusOneGets31PiecesCounterClockwiseAtZeroZ) {
    const Vec3 centre(1, -2, 5);
    auto got = CircleDustBuilder::Layout(centre, 1);
    ASSERT_EQ(got.size(), 31u);
    // The circumference 2 pi is about 6.28, or 31.4 spacings of 0.2; 31 pieces share the full turn
    // evenly, so no piece repeats the first at its end.
    const float step = 2 * std::numbers::pi_v<float> / 31;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, 1 + std::cos(step * i), 1e-5) << i;
        EXPECT_NEAR(got[i].y, -2 + std::sin(step * i), 1e-5) << i;
        EXPECT_EQ(got[i].z, 0) << "the centre's z is not followed";
    }
    EXPECT_NEAR(got[0].x, 2, 1e-6) << "the first piece lies right of the centre";
    EXPECT_GT(got[1].y, got[0].y) << "counter-clockwise";
    EXPECT_EQ(CircleDustBuilder::Layout(centre, 0.03f).size(), 0u) << "below 0.2 / 2 pi";
    // A circumference of about 3.14 holds 15.7 spacings, rounded down to 15.
    EXPECT_EQ(CircleDustBuilder::Layout(centre, 0.5f).size(), 15u);
}

class DustBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sprites::Define({"dust", "", {0.14f, 0.14f}});
        piece = TemplateLibrary::FromJson(
            "TestDust",
            Json::parse(R"({"name": "Dust", "components": [{"type": "SpriteRenderer", "sprite": "dust"}]})"));
    }
    // Runs before the fixture's members are destroyed, so the scene's objects go while both
    // `piece` and the app still exist.
    void TearDown() override { t.scene().Clear(); }
    Transform* Point(Vec3 at) {
        GameObject* p = t.scene().CreateObject("P");
        p->transform()->SetPosition(at);
        return p->transform();
    }
    test::TestApp t;
    PrefabRef piece;
};

// The pieces come a frame after the start, under the builder; moving the corners later moves nothing.
TEST_F(DustBuilderTest, PiecesArriveOnTheNextFrameAsChildrenInPlace) {
    GameObject* holder = t.scene().CreateObject("Track");
    holder->transform()->SetPosition(Vec3(3, 3, 0));
    holder->transform()->SetLocalRotation(30);  // the pieces keep their world pose anyway
    auto* line = holder->AddComponent<DustBuilder>();
    line->dustPrefab = piece;
    Transform* a = Point({-1, 1, 0});
    Transform* b = Point({0.1f, 1, 0});
    line->pathes = {a, b};
    t.Frames(1);
    EXPECT_EQ(holder->transform()->childCount(), 0) << "placed by routines that wait a frame";
    // Moved after the builder's start but before its pieces are placed. The x values expected
    // below still count from -1, so the corners must have been read in the first frame.
    a->SetPosition(Vec3(-3, -3, 0));
    t.Frames(1);
    ASSERT_EQ(holder->transform()->childCount(), 5);
    for (int i = 0; i < 5; ++i) {
        Vec3 p = holder->transform()->GetChild(i)->position();
        // The corners were 1.1 apart, giving steps of 0.22: x runs from -0.78 to 0.1, where `b`
        // stands.
        EXPECT_NEAR(p.x, -1 + 0.22f * (i + 1), 1e-4) << i;
        EXPECT_NEAR(p.y, 1, 1e-4) << i;
        EXPECT_NEAR(holder->transform()->GetChild(i)->rotation(), 0, 1e-4) << "no rotation";
    }
    t.Frames(2);
    EXPECT_EQ(holder->transform()->childCount(), 5) << "placed once";

    GameObject* ring = t.scene().CreateObject("Orbit");
    auto* circle = ring->AddComponent<CircleDustBuilder>();
    circle->dustPrefab = piece;
    circle->center = Point({0, 0, 5});
    circle->radius = 1;
    // One frame for the start and one for the placing, as with the straight trail.
    t.Frames(2);
    EXPECT_EQ(ring->transform()->childCount(), 31);
}

}  // namespace
}  // namespace snip
