// Bodies without colliders still turn: a hinged chain of them swings instead of
// locking into a rigid rod.
#include "engine/physics/PhysicsTestScene.h"

namespace snip::test {
namespace {

TEST_F(PhysicsTest, BodyWithoutCollidersSwingsOnAHinge) {
    GameObject* anchor = scene.CreateObject("anchor");
    auto* fixed = anchor->AddComponent<Rigidbody2D>();
    fixed->SetBodyType(BodyType::Static);
    GameObject* bob = scene.CreateObject("bob");
    bob->transform()->SetPosition(Vec2{1, 0});
    bob->AddComponent<Rigidbody2D>()->SetMass(0.01f);
    auto* hinge = bob->AddComponent<HingeJoint2D>();
    hinge->connectedBody = Ref<Rigidbody2D>(fixed);
    hinge->anchor = {-1, 0};  // the anchor's centre, in the bob's frame
    float lowest = 0, leftmost = 1;
    for (int i = 0; i < 60; ++i) {
        world.FixedStep(kDt);
        Vec3 p = bob->transform()->position();
        lowest = std::min(lowest, p.y);
        leftmost = std::min(leftmost, p.x);
        ASSERT_NEAR(Vec2(p.x, p.y).Length(), 1.0f, 0.02f) << "the bob stays on its hinge";
    }
    EXPECT_LT(lowest, -0.97f) << "it swings down through the bottom instead of hanging rigidly sideways";
    EXPECT_LT(leftmost, -0.5f) << "and up the other side";
}

}  // namespace
}  // namespace snip::test
