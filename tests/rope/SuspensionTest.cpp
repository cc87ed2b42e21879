// A suspension circle from the game's templates catches the candy: the first
// time the candy falls into the ring it builds a rope to it, fires "disappear"
// and announces the rope; later visitors get nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "rope/CandyTestScene.h"
#include "rope/CircleSuspension.h"
#include "rope/UseLineRenderer.h"

namespace snip {
namespace {

class SuspensionTest : public test::CandyScene {
protected:
    void SetUp() override {
        CandyScene::SetUp();
        TemplateLibrary::SetFolder(SNIP_SOURCE_DIR "/data/templates");
        AnimatorControllers::SetDirectory(SNIP_SOURCE_DIR "/data/anim");
        Sprites::LoadSheet(SNIP_SOURCE_DIR "/data/art/sprites.json");
        if (std::filesystem::exists(SNIP_SOURCE_DIR "/data/art/materials.json"))
            Materials::LoadTable(SNIP_SOURCE_DIR "/data/art/materials.json");
    }
    void TearDown() override {
        CandyScene::TearDown();
        TemplateLibrary::ClearCache();
    }
    GameObject* Spawn(const char* name, Vec2 at) {
        return scene().Instantiate(*TemplateLibrary::Get(name), Vec3(at, 0));
    }
};

TEST_F(SuspensionTest, CandyEnteringTheRingGetsARopeOnce) {
    LogCapture log;
    GameObject* ringObject = Spawn("SuspensionCircle", {0, 0});
    ASSERT_TRUE(ringObject->CompareTag("CircleSuspension"));
    auto* ring = ringObject->GetComponent<CircleSuspension>();
    // The controller's start step subscribes to every ring; a spider would too.
    std::vector<Transform*> announced;
    ring->onRopeCreated.Add([&](Transform* holder) {
        announced.push_back(holder);
        controller->OnRopeCreated(holder);
    });
    Candy* candy = Spawn("Candy", {0.4f, 1.6f})->GetComponent<Candy>();  // falls in off-centre

    float lowest = 10;
    for (int f = 0; f < 90; ++f) {
        t.Frames(1);
        lowest = std::min(lowest, candy->transform()->position().y);
    }
    ASSERT_EQ(announced.size(), 1u);
    Transform* rope = announced[0];
    EXPECT_EQ(rope->gameObject()->name(), "CHolder");
    EXPECT_TRUE(rope->gameObject()->CompareTag("ChainHolder"));
    EXPECT_EQ(controller->chainHolders.size(), 1u);
    ASSERT_EQ(controller->suspensions.size(), 1u);
    EXPECT_EQ(controller->suspensions[0].get(), ringObject->transform());
    ASSERT_NE(rope->GetComponent<UseLineRenderer>(), nullptr);
    EXPECT_FLOAT_EQ(rope->GetComponent<UseLineRenderer>()->width, 0.06f);
    EXPECT_FLOAT_EQ(rope->GetComponent<LineRenderer>()->startWidth, 0.06f);
    EXPECT_FALSE(ring->circle->GetComponent<CircleCollider2D>()->enabled());
    std::string state = ringObject->GetComponent<Animator>()->GetCurrentStateName();
    EXPECT_TRUE(state == "Disappear" || state == "Gone") << state;

    // The candy now hangs from the ring's centre by its new rope and candy joint.
    auto joints = CandyJoints(candy);
    ASSERT_EQ(joints.size(), 1u);
    EXPECT_EQ(joints[0]->connectedBody.get(), ringObject->GetComponent<Rigidbody2D>());
    EXPECT_EQ(candy->GetConnectedChainHolders(), std::vector<Transform*>{rope});
    EXPECT_LE(Vec2::Distance(candy->transform()->position().xy(), Vec2{0, 0}), joints[0]->distance + 0.05f);
    EXPECT_LT(lowest, -0.8f);  // it fell through the ring and swings below it

    // Something else tagged "Candy" falling through the spent ring builds nothing.
    GameObject* other = scene().CreateObject("Second");
    other->SetTag("Candy");
    other->transform()->SetPosition(Vec2{-0.8f, 1.6f});
    other->AddComponent<Rigidbody2D>();
    other->AddComponent<CircleCollider2D>()->radius = 0.3f;
    t.Seconds(1.0f);
    EXPECT_LT(other->transform()->position().y, -1.5f);
    EXPECT_EQ(announced.size(), 1u);
    EXPECT_EQ(CandyJoints(candy).size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

// Colliders that are not the candy's own (its core, a link, anything) leave the ring waiting.
TEST_F(SuspensionTest, OnlyTheCandyTagSpendsTheRing) {
    GameObject* ringObject = Spawn("SuspensionCircle", {0, 0});
    auto* ring = ringObject->GetComponent<CircleSuspension>();
    int built = 0;
    ring->onRopeCreated.Add([&](Transform*) { ++built; });
    GameObject* core = scene().CreateObject("Core");
    core->SetTag("Candy2");
    core->transform()->SetPosition(Vec2{0, 1.5f});
    core->AddComponent<Rigidbody2D>();
    core->AddComponent<CircleCollider2D>()->radius = 0.2f;
    t.Seconds(1.0f);
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(ring->circle->GetComponent<CircleCollider2D>()->enabled());
}

}  // namespace
}  // namespace snip
