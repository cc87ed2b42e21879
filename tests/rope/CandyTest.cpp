// The candy keeps its joints in step with the ropes that hold it, wears the
// chosen skin, reports leaving the screen band and breaks with a sound.
#include <gtest/gtest.h>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "objects/Rb2DFollowTarget.h"
#include "rope/CandyTestScene.h"
#include "rope/UseLineRenderer.h"

namespace snip {
namespace {

using test::CandyScene;

class CandyTest : public CandyScene {
protected:
    // Two ropes from anchors up left and up right, the candy hanging between them.
    void HangOnTwoRopes() {
        candy = MakeCandy({0, 0});
        left = Anchor({-1.5f, 2});
        right = Anchor({1.5f, 2});
        leftRope = HangRope(left, candy);
        rightRope = HangRope(right, candy);
        t.Frames(2);  // the builder drops the last links' spare template joints at the end of the frame
    }
    Candy* candy = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    Transform* leftRope = nullptr;
    Transform* rightRope = nullptr;
};

TEST_F(CandyTest, CutRopeLetsGoAndOnlyTheIntactRopesJointRemains) {
    HangOnTwoRopes();
    ASSERT_EQ(CandyJoints(candy).size(), 2u);
    ASSERT_EQ(candy->GetConnectedChainHolders(), (std::vector<Transform*>{leftRope, rightRope}));
    GameObject* lastLink = leftRope->GetChild(leftRope->childCount() - 1)->gameObject();

    LogCapture log;
    Cut(leftRope, "chain 5");
    // The candy drops its joints only a moment later, after the cut's frame.
    EXPECT_EQ(CandyJoints(candy).size(), 2u);
    auto* follow = lastLink->GetComponent<Rb2DFollowTarget>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->target.get(), candy->transform());
    EXPECT_EQ(controller->chainHolders.size(), 1u);

    t.Frames(1);                                                 // 1/60 s > 0.01 s
    EXPECT_EQ(lastLink->GetComponent<HingeJoint2D>(), nullptr);  // its hinge to the candy is gone
    auto joints = CandyJoints(candy);
    ASSERT_EQ(joints.size(), 1u);
    EXPECT_EQ(joints[0]->connectedBody.get(), right->GetComponent<Rigidbody2D>());
    EXPECT_EQ(candy->GetConnectedChainHolders(), std::vector<Transform*>{rightRope});

    // The candy swings on the right rope alone, within its reach, and the piece left on it follows.
    const float reach = joints[0]->distance;
    const Vec2 pivot = right->transform()->position().xy();
    float farthest = 0, maxX = 0;
    for (int f = 0; f < 90; ++f) {
        t.Frames(1);
        Vec2 c = candy->transform()->position().xy();
        farthest = std::max(farthest, Vec2::Distance(c, pivot));
        maxX = std::max(maxX, c.x);
    }
    EXPECT_LE(farthest, reach + 0.05f);
    EXPECT_GT(maxX, pivot.x);  // swung under the right anchor and beyond
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

// Letting go of every rope inside the 0.01 s after a cut: the cut rope's joint has no
// rope in the list any more and is dropped quietly; the intact rope is retired.
TEST_F(CandyTest, DisconnectRightAfterACutDropsEveryJointWithoutError) {
    HangOnTwoRopes();
    std::vector<Transform*> retired;
    controller->onRopeCut.Add([&](Transform* rope) { retired.push_back(rope); });
    LogCapture log;
    Cut(leftRope, "chain 3");
    candy->DisconnectFromChains();
    EXPECT_TRUE(leftRope->GetComponent<UseLineRenderer>()->disappearing);
    EXPECT_TRUE(rightRope->GetComponent<UseLineRenderer>()->disappearing);
    EXPECT_EQ(retired, (std::vector<Transform*>{leftRope, rightRope}));  // the cut, then the let-go
    EXPECT_TRUE(controller->chainHolders.empty());
    t.Frames(2);
    EXPECT_TRUE(CandyJoints(candy).empty());
    for (Transform* rope : {leftRope, rightRope})
        for (Transform* link : rope->children())
            for (auto* h : link->gameObject()->GetComponents<HingeJoint2D>())
                EXPECT_NE(h->connectedBody.get(), candy->rb.get()) << link->name();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

struct SkinCase {
    const char* name;
    std::vector<int> flags;  // "selectedObj1".. "selectedObj5"
    int shown;               // entry of `objects`, -1: the level's own sprite
    // The case's name in the test log instead of its bytes.
    friend void PrintTo(const SkinCase& c, std::ostream* os) { *os << c.name; }
};

class CandySkinTest : public CandyScene, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(CandySkinTest, ShowsTheFirstChosenSkin) {
    const SkinCase& c = GetParam();
    for (size_t k = 0; k < c.flags.size(); ++k) PlayerPrefs::SetInt("selectedObj" + std::to_string(k + 1), c.flags[k]);
    Candy* candy = MakeCandy({0, 0});
    std::string expected = c.shown < 0 ? "test_candy" : "test_skin" + std::to_string(c.shown);
    EXPECT_EQ(candy->objS->sprite->name, expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, CandySkinTest,
                         ::testing::Values(SkinCase{"Second", {0, 1}, 1}, SkinCase{"LowestWins", {1, 0, 1}, 0},
                                           SkinCase{"Fifth", {0, 0, 0, 0, 1}, 4}, SkinCase{"None", {0, 0}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A candy out of the band is reported only once it has been inside it.
TEST_F(CandyTest, LeavingTheScreenBandIsALossOnlyAfterBeingSeen) {
    Physics2D::SetGravity({0, 0});
    candy = MakeCandy({0, 8});  // 8 > 5 + 1.5: out of the band from the start
    t.Seconds(1);
    EXPECT_FALSE(candy->seenCamera);
    EXPECT_EQ(controller->status, MainController::Status::Playing);

    candy->transform()->SetPosition(Vec2{0, 6});  // inside: 6 < 6.5
    t.Seconds(0.4f);
    EXPECT_TRUE(candy->seenCamera);
    EXPECT_EQ(controller->status, MainController::Status::Playing);

    candy->transform()->SetPosition(Vec2{0, -7});
    t.Seconds(0.4f);
    EXPECT_EQ(controller->status, MainController::Status::GameOver);
}

struct BreakCase {
    const char* name;
    MainController::Status status;
    bool explodes;
    // The case's name in the test log instead of its bytes.
    friend void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }
};

// With the game's own explosion template, which plays once and switches itself off.
class CandyBreakTest : public CandyScene, public ::testing::WithParamInterface<BreakCase> {
protected:
    void SetUp() override {
        CandyScene::SetUp();
        TemplateLibrary::SetFolder(SNIP_SOURCE_DIR "/data/templates");
        AnimatorControllers::SetDirectory(SNIP_SOURCE_DIR "/data/anim");
        MonoUtils::instance->candyExplodeEffect = TemplateLibrary::Get("CandyExplodeEffect");
    }
    void TearDown() override {
        CandyScene::TearDown();
        TemplateLibrary::ClearCache();
    }
};

// Breaking during play explodes; breaking after being eaten only sounds.
TEST_P(CandyBreakTest, DestroyPlaysBreakSoundAndExplodesUnlessComplete) {
    const BreakCase& c = GetParam();
    Candy* candy = MakeCandy({0, 1});
    t.Frames(1);
    controller->status = c.status;
    candy->Destroy();
    EXPECT_TRUE(candy->isDestroyed);
    Ref<GameObject> body(candy->gameObject());
    t.Frames(1);
    EXPECT_FALSE(body);
    GameObject* burst = scene().Find("CandyExplodeEffect");
    EXPECT_EQ(burst != nullptr, c.explodes);
    if (burst) {
        EXPECT_NEAR(burst->transform()->position().y, 1, 0.05f);
        Ref<GameObject> effect(burst);
        t.Seconds(0.6f);
        EXPECT_FALSE(effect->activeSelf());  // the burst is over
    }
    ASSERT_FALSE(sounds().empty());
    EXPECT_EQ(sounds().back().clip, "test_CandyBreak");
    // During play the break is a loss; after the win it changes nothing.
    EXPECT_EQ(controller->status,
              c.status == MainController::Status::Playing ? MainController::Status::GameOver : c.status);
}

INSTANTIATE_TEST_SUITE_P(Status, CandyBreakTest,
                         ::testing::Values(BreakCase{"Playing", MainController::Status::Playing, true},
                                           BreakCase{"Complete", MainController::Status::Complete, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace snip
