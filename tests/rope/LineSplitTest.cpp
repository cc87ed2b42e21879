/*
 * Checks what happens to the drawn rope when UseLineRenderer splits it, and how it smooths its
 * points. A cut keeps the links before the cut one in the old holder, moves those after it to a
 * new part with its own line, and puts the cut link under a shared broken holder. Both pieces then
 * fade for one second and are destroyed after two. The tests reach Split through the cutter or
 * call it directly, then run time forward and watch the pieces through Ref handles, which turn
 * false once the object is gone.
 */
#include <cmath>

#include "rope/RopeTestScene.h"

namespace snip {
namespace {

using test::RopeScene;

class LineSplitTest : public RopeScene {
protected:
    /// An 11-link rope from (x, 0) to a candy 2 below, started in the frame loop.
    Transform* ElevenLinks(float x = 0, float width = 0.06f) {
        candy = Candy({x, -2});
        Transform* rope = Hang(builder, Anchor({x, 0}), candy, 0, width)->transform();
        // Runs one frame so that the new line has started before a test cuts or measures it.
        t.Frames(1);
        return rope;
    }
    static float Alpha(UseLineRenderer* line) {
        return line->lineRend->material()->GetColor(UseLineRenderer::kTintColor).a;
    }
    Rope2D builder;
    GameObject* candy = nullptr;
};

TEST_F(LineSplitTest, CuttingLinkFiveSplitsTheRopeAndBothPiecesFadeAndGo) {
    Transform* rope = ElevenLinks();
    RopeCutter* cutter = MakeCutter();
    t.Frames(1);
    Cut(cutter, rope, "chain 5");

    // The 11 links divide into 4 that stay, 1 broken and 6 moved.
    EXPECT_EQ(Names(rope), (std::vector<std::string>{"chain 1", "chain 2", "chain 3", "chain 4"}));
    GameObject* broken = scene().Find(UseLineRenderer::kBrokenHolderName);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(Names(broken->transform()), std::vector<std::string>{"chain 5"});
    EXPECT_TRUE(broken->transform()->GetChild(0)->GetComponent<Collider2D>()->isTrigger);
    GameObject* part = scene().Find(UseLineRenderer::kNewPartName);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(Names(part->transform()),
              (std::vector<std::string>{"chain 6", "chain 7", "chain 8", "chain 9", "chain 10", "chain 11"}));

    // Each piece keeps the texture density of the whole rope (tiling 3 x 2).
    auto* line = rope->GetComponent<UseLineRenderer>();
    auto* partLine = part->GetComponent<UseLineRenderer>();
    ASSERT_NE(partLine, nullptr);
    // The texture repeats are shared out by link count: 3 * 4 / 11 is about 1.09 for the upper
    // piece and 3 * 6 / 11 about 1.64 for the lower. The remaining 3 / 11 belonged to the cut
    // link. The y scale runs across the rope and stays the same.
    EXPECT_NEAR(line->lineRend->sharedMaterial()->mainTextureScale.x, 3 * 4 / 11.0f, 1e-5f);
    EXPECT_NEAR(partLine->ropeMaterial->mainTextureScale.x, 3 * 6 / 11.0f, 1e-5f);
    EXPECT_FLOAT_EQ(line->lineRend->sharedMaterial()->mainTextureScale.y, 2);
    EXPECT_FLOAT_EQ(partLine->ropeMaterial->mainTextureScale.y, 2);
    EXPECT_FLOAT_EQ(ropeMat->mainTextureScale.x, 3) << "the level's material is left alone";
    EXPECT_FLOAT_EQ(line->startChainCount, 4);

    Ref<GameObject> holder(rope->gameObject()), newPart(part);
    // The cap ties the candy to the anchor at about 2.15 units, and the candy already hangs at 2.
    // Left in place, it would stop the fall after 0.15 units and the check for a fall of more than
    // 1 would fail.
    Destroy(candy->GetComponent<DistanceJoint2D>());  // as the candy lets go of the cut rope's cap
    const float candyY = candy->transform()->position().y;
    // The steps add up to 0.5, 1.05, 1.9 and 2.05 s after the cut, so each check stands clear of
    // the 1 s and 2 s limits. The raw line pointers are used up to 1.05 s, while both pieces still
    // exist.
    t.Seconds(0.5f);
    EXPECT_NEAR(Alpha(line), 0.5f, 0.05f);
    t.Seconds(0.55f);
    EXPECT_FLOAT_EQ(Alpha(line), 0) << "faded in one second";
    EXPECT_FLOAT_EQ(Alpha(partLine), 0);
    EXPECT_FALSE(line->disappearing);
    EXPECT_LT(candy->transform()->position().y, candyY - 1) << "the candy's piece falls away with it";
    t.Seconds(0.85f);
    EXPECT_TRUE(holder && newPart) << "both pieces stay until 2 s";
    t.Seconds(0.15f);
    EXPECT_FALSE(holder) << "gone 2 s after the cut";
    EXPECT_FALSE(newPart);
}

TEST_F(LineSplitTest, CuttingLinkOneMovesEverythingAndTheEmptyHolderGoes) {
    Transform* rope = ElevenLinks();
    RopeCutter* cutter = MakeCutter();
    Cut(cutter, rope, "chain 1");
    EXPECT_EQ(rope->childCount(), 0);
    // Ten and not eleven, because the cut link itself goes to the broken holder.
    EXPECT_EQ(scene().Find(UseLineRenderer::kNewPartName)->transform()->childCount(), 10);
    Ref<GameObject> holder(rope->gameObject());
    t.Frames(2);
    EXPECT_FALSE(holder) << "a holder without links destroys itself on its next frame";
}

TEST_F(LineSplitTest, ANameOfNoLinkMovesNothingButTheRopeStillFades) {
    Transform* rope = ElevenLinks();
    auto* line = rope->GetComponent<UseLineRenderer>();
    // With no link of that name there is no place to divide the rope, yet the rest of the split
    // still runs: the fade starts, the link colliders go off, and a new part is made that stays
    // empty.
    line->Split("chain 99", true);
    EXPECT_EQ(rope->childCount(), 11);
    EXPECT_TRUE(line->disappearing);
    for (Transform* link : rope->children()) EXPECT_FALSE(link->GetComponent<CircleCollider2D>()->enabled());
    Ref<GameObject> part(scene().Find(UseLineRenderer::kNewPartName));
    ASSERT_TRUE(part);
    // Must run before the second half of the test, which looks for a part by the same name and
    // would otherwise find this one.
    t.Frames(2);
    EXPECT_FALSE(part) << "the empty new part removes itself on its first frame";

    auto* empty = scene().CreateObject("Empty")->AddComponent<UseLineRenderer>();
    empty->Split("chain 1", true);
    EXPECT_EQ(scene().Find(UseLineRenderer::kNewPartName), nullptr) << "no links: nothing is made";
}

TEST_F(LineSplitTest, OnlyTheLineThatMadeTheBrokenHolderUsesIt) {
    Transform* first = ElevenLinks(0);
    Transform* second = ElevenLinks(3);
    RopeCutter* cutter = MakeCutter();
    Cut(cutter, first, "chain 3");
    // Gives the second cut its own step, since two contacts at one clock value would make one cut.
    t.Frames(1);
    Cut(cutter, second, "chain 3");
    GameObject* broken = scene().Find(UseLineRenderer::kBrokenHolderName);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->transform()->childCount(), 1);
    int atTop = 0;
    // The first rope's "chain 3" sits under the broken holder and so is not a root. The single
    // root of that name is the second rope's link.
    for (GameObject* r : scene().roots()) atTop += r->name() == "chain 3";
    EXPECT_EQ(atTop, 1) << "the later line leaves its cut link at the top level";
}

TEST_F(LineSplitTest, ElevenLinksAreDrawnWithSixtyFiveVertices) {
    Transform* rope = ElevenLinks(0, 0);
    auto* line = rope->GetComponent<UseLineRenderer>();
    EXPECT_EQ(line->lineRend->positionCount(), 65);
    EXPECT_FLOAT_EQ(line->width, 0.2f) << "width 0 takes the drawn width of the first link";
    EXPECT_FLOAT_EQ(line->lineRend->startWidth, 0.2f);

    // Evenly spaced points in a row: the spline runs straight through them, from t = 1/65.
    std::vector<Vec3> row, out;
    for (int k = 0; k < 11; ++k) row.push_back({0, -0.2f * k, 0});
    UseLineRenderer::SmoothPoints(row, out);
    ASSERT_EQ(out.size(), 65u);
    // Sample i stands at t = i / 65, so the start point itself is not in the output. The first
    // sample is at -2 / 65, about -0.031, and the last exactly at -2.
    for (int i = 1; i <= 65; ++i) EXPECT_NEAR(out[i - 1].y, -2.0f * i / 65, 1e-5f) << i;

    // Through every control point; a closed loop keeps its tangent across the seam.
    std::vector<Vec3> bend = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    UseLineRenderer::SmoothPoints(bend, out);
    ASSERT_EQ(out.size(), 30u);
    for (int k = 1; k <= 3; ++k) {
        // Four points make three spans of ten samples each, so control points 1, 2 and 3 land at
        // indexes 9, 19 and 29.
        EXPECT_NEAR(out[10 * k - 1].x, bend[k].x, 1e-5f);
        EXPECT_NEAR(out[10 * k - 1].y, bend[k].y, 1e-5f);
    }
    // Equal first and last points mark a closed loop. The seam's neighbours are then (0, 1) and
    // (1, 0), and the direction from one to the other is (1, -1), which makes the curve dip below
    // y = 0 at once.
    std::vector<Vec3> loop = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    UseLineRenderer::SmoothPoints(loop, out);
    EXPECT_LT(out[0].y, -0.03f) << "leaves the seam heading down towards (1, -1), not along +x";
    UseLineRenderer::SmoothPoints({{4, 5, 0}}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (Vec3{4, 5, 0}));
}

}  // namespace
}  // namespace snip
