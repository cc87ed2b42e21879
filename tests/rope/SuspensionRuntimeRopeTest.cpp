// The runtime rope tool builds ropes along its points on C and takes the last
// one apart on R; bad assignments are reported and build nothing.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "rope/CandyTestScene.h"
#include "rope/RuntimeRope.h"

namespace snip {
namespace {

// Works the runtime rope tool by its build and remove keys and counts the ropes by their tag. Four
// kinematic points stand at the corners of a square under one holder. Given that holder, the tool
// joins neighbouring points in child order; without it, the tests set its two end points directly.
// Each key press runs one frame, so results can be read straight after it.
class RuntimeRopeTest : public test::CandyScene {
protected:
    void SetUp() override {
        CandyScene::SetUp();
        Physics2D::SetGravity({0, 0});
        GameObject* go = scene().CreateObject("RuntimeRope");
        tool = go->AddComponent<RuntimeRope>();
        tool->chainObject = chain;
        points = scene().CreateObject("Points");
        const Vec2 corners[] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (int i = 0; i < 4; ++i) {
            // Parented in order, so child 0 is P1 and the pairs run around the square.
            GameObject* p = scene().CreateObject("P" + std::to_string(i + 1), points->transform());
            p->transform()->SetPosition(corners[i]);
            p->AddComponent<Rigidbody2D>()->SetBodyType(BodyType::Kinematic);
        }
        t.Frames(1);
    }
    void Press(const char* key) {
        t.app.nextInput().keysDown = {key};
        t.Frames(1);
    }
    std::vector<GameObject*> Ropes() { return scene().FindAllWithTag("ChainHolder"); }

    RuntimeRope* tool = nullptr;
    GameObject* points = nullptr;
};

TEST_F(RuntimeRopeTest, ChainOfPointsBuildsARopePerPairAndRRemovesTheLast) {
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        // The closed pass leaves three ropes behind, which would spoil the count of the open pass.
        // They are destroyed at once, so no frame is needed before building.
        for (GameObject* r : Ropes()) DestroyImmediate(r);
        tool->pointsHolder = points->transform();
        tool->connectEndPoints = closed;
        Press(RuntimeRope::kBuildKey);
        auto ropes = Ropes();
        ASSERT_EQ(ropes.size(), closed ? 4u : 3u);
        EXPECT_EQ(tool->pointsHolderArray.size(), 4u);
        // The last rope built runs from the last pair: 4 to 1 when closed, else 3 to 4.
        EXPECT_EQ(tool->pointA->gameObject()->name(), closed ? "P4" : "P3");
        EXPECT_EQ(tool->pointB->gameObject()->name(), closed ? "P1" : "P4");
        // Kept before the removal so that the check below can tell that this very rope is gone,
        // not just that the count fell.
        Ref<Transform> last = tool->chainsHolder;
        Press(RuntimeRope::kRemoveKey);
        t.Frames(1);
        EXPECT_FALSE(last);
        EXPECT_EQ(Ropes().size(), closed ? 3u : 2u);
    }
}

TEST_F(RuntimeRopeTest, SameObjectForBothPointsIsReportedAndBuildsNothing) {
    tool->pointA = tool->pointB = points->transform()->GetChild(0);
    LogCapture log;
    Press(RuntimeRope::kBuildKey);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Same Object Is Assigned For Both PointA and PointB"), 1);
    EXPECT_TRUE(Ropes().empty());

    // The refused build must leave the tool usable: with two different points the same key builds
    // one rope.
    tool->pointB = points->transform()->GetChild(1);
    Press(RuntimeRope::kBuildKey);
    EXPECT_EQ(Ropes().size(), 1u);
}

}  // namespace
}  // namespace snip
