#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/PhysicsTestScene.h"

namespace snip::test {

TEST_F(PhysicsTest, FallingBodyFollowsHalfGTSquared) {
    GameObject* g = Ball({0, 10}, 0.1f, BodyType::Dynamic);
    Run(1.0f);
    float fallen = 10 - g->transform()->position().y;
    EXPECT_NEAR(fallen, 0.5f * 9.81f, 0.5f * 9.81f * 0.03f);
    EXPECT_NEAR(g->GetComponent<Rigidbody2D>()->velocity().y, -9.81f, 0.3f);
}

TEST_F(PhysicsTest, CodeMovedTransformTeleportsBodyAndChildFollowsParentBody) {
    GameObject* g = Ball({0, 0}, 0.1f, BodyType::Kinematic);
    GameObject* child = Ball({1, 0}, 0.1f, BodyType::Kinematic);
    child->transform()->SetParent(g->transform());
    Run(0.1f);
    g->transform()->SetPosition(Vec2{5, 5});
    g->GetComponent<Rigidbody2D>()->SetAngularVelocity(90);
    Run(1.0f);
    EXPECT_NEAR(g->GetComponent<Rigidbody2D>()->position().x, 5, 1e-4);
    EXPECT_NEAR(g->transform()->rotation(), 90, 0.5);
    // The child body was carried by its parent's move, then kept its own pose while the parent turned.
    EXPECT_NEAR(child->transform()->position().x, 6, 1e-3);
    EXPECT_NEAR(child->transform()->position().y, 5, 1e-3);
}

TEST_F(PhysicsTest, MovePositionReachesTargetInOneStepAndStops) {
    GameObject* g = Ball({0, 0}, 0.1f, BodyType::Kinematic);
    auto* rb = g->GetComponent<Rigidbody2D>();
    world.FixedStep(kDt);
    rb->MovePosition({1, 2});
    world.FixedStep(kDt);
    EXPECT_NEAR(g->transform()->position().x, 1, 1e-4);
    EXPECT_NEAR(g->transform()->position().y, 2, 1e-4);
    Run(0.5f);
    EXPECT_NEAR(g->transform()->position().x, 1, 1e-4);
}

// The reference rope in three ways of hanging, each for 10 s.
struct RopeCase {
    const char* name;
    float djExtra;      // distance joint slack (m); < 0: none
    float startAngle;   // degrees from straight down
    float maxStretch;   // allowed anchor-to-candy distance beyond the rope's length (m)
    // The case's name in the test log instead of its bytes.
    friend void PrintTo(const RopeCase& c, std::ostream* os) { *os << c.name; }
};
class RopeHolds : public PhysicsTest, public ::testing::WithParamInterface<RopeCase> {};

TEST_P(RopeHolds, OverTenSeconds) {
    RopeCase rc = GetParam();
    Physics2D::SetAllowSleeping(false);
    float a = rc.startAngle * kDeg2Rad;
    Rope r = MakeRope({0, 0}, {std::sin(a), -std::cos(a)}, 0.2f, rc.djExtra);
    auto* candy = r.candy->GetComponent<Rigidbody2D>();
    world.Sync();
    EXPECT_NEAR(candy->mass() / r.links[0]->GetComponent<Rigidbody2D>()->mass(), 36, 0.5);
    float worstStretch = 0, worstGap = 0, worstJerk = 0;
    Vec2 v1 = candy->velocity(), v2 = v1;
    for (int i = 0; i < 600; ++i) {
        world.FixedStep(kDt);
        worstStretch = std::max(worstStretch, Vec2::Distance(candy->position(), {0, 0}) - r.length);
        worstGap = std::max(worstGap, MaxHingeGap(r));
        Vec2 v = candy->velocity();
        // Change of acceleration between steps: a smooth swing keeps it small, jitter does not.
        if (i > 60) worstJerk = std::max(worstJerk, (v - v1 * 2 + v2).Length());
        v2 = v1, v1 = v;
    }
    float finalStretch = Vec2::Distance(candy->position(), {0, 0}) - r.length;
    EXPECT_LT(finalStretch, rc.maxStretch) << rc.name;
    EXPECT_LT(worstStretch, std::max(rc.maxStretch, 0.03f * r.length)) << rc.name;
    EXPECT_LT(worstGap, 0.05f) << rc.name << ": a hinge tore";
    EXPECT_LT(worstJerk, 0.1f) << rc.name << ": the candy jitters";
    // The transforms follow the bodies.
    EXPECT_NEAR(r.candy->transform()->position().x, candy->position().x, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Physics, RopeHolds,
                         ::testing::Values(RopeCase{"taut", 0.0f, 30, 0.005f}, RopeCase{"slack", 1.5f, 40, 0.156f},
                                           RopeCase{"no distance joint", -1.0f, 0, 0.156f}),
                         [](const auto& info) { return std::string(info.param.djExtra < 0 ? "none" : info.param.name); });

// The step follows the hanging settings exactly while the heavy candy hangs from the
// links alone: not when its cap is at full stretch, not when the link it hangs from is
// tethered, not when nothing heavy hangs.
TEST_F(PhysicsTest, HangingStepWhileAHeavyBodyHangsFromChainsAlone) {
    const StepSettings light{2, 4, 2}, hanging{4, 8, 3};
    Physics2D::SetStepSettings(light);
    Physics2D::SetHangingStepSettings(hanging);
    Physics2D::SetAllowSleeping(false);
    // A rope capped 0.3 m short of its length: the cap holds the candy, the links hang slack.
    Rope capped = MakeRope({0, 0}, {0.6f, -0.8f}, 0.2f, -1);
    auto* cap = capped.candy->AddComponent<DistanceJoint2D>();
    cap->connectedBody = capped.anchor->GetComponent<Rigidbody2D>();
    cap->autoConfigureDistance = false;
    cap->maxDistanceOnly = true;
    cap->distance = capped.length - 0.3f;
    Run(3);
    EXPECT_EQ(world.lastStepSettings(), light) << "hanging on its cap";
    EXPECT_LT(MaxHingeGap(capped), 0.005f);
    // Without the cap the chain carries the candy.
    capped.candy->GetComponent<DistanceJoint2D>()->SetEnabled(false);
    Run(0.5f);
    EXPECT_EQ(world.lastStepSettings(), hanging);
    EXPECT_LT(MaxHingeGap(capped), 0.05f);
    // A cap longer than the chain holds nothing: still the hanging step.
    auto* slack = capped.candy->AddComponent<DistanceJoint2D>();
    slack->connectedBody = capped.anchor->GetComponent<Rigidbody2D>();
    slack->autoConfigureDistance = false;
    slack->maxDistanceOnly = true;
    slack->distance = capped.length + 0.3f;
    Run(0.5f);
    EXPECT_EQ(world.lastStepSettings(), hanging) << "a slack cap";
    // The last link tethered at the chain's length: the light step holds the chain.
    auto* tether = capped.links.back()->AddComponent<DistanceJoint2D>();
    tether->connectedBody = capped.anchor->GetComponent<Rigidbody2D>();
    tether->autoConfigureDistance = false;
    tether->maxDistanceOnly = true;
    tether->distance = Vec2::Distance(capped.links.back()->transform()->position().xy(), {0, 0}) + 0.001f;
    Run(1);
    EXPECT_EQ(world.lastStepSettings(), light) << "a tethered end link";
    EXPECT_LT(MaxHingeGap(capped), 0.005f);
    tether->SetEnabled(false);
    slack->SetEnabled(false);
    // A light end (the candy no heavier than a link) is no weight to the chain.
    capped.candy->GetComponent<CircleCollider2D>()->radius = 0.05f;
    Run(0.5f);
    EXPECT_EQ(world.lastStepSettings(), light);
}

TEST_F(PhysicsTest, MaxDistanceOnlyCapsButDoesNotPush) {
    GameObject* g = CappedBall({0, -1}, 2);
    Run(0.2f);  // free fall at first: 0.5 g t^2 = 0.196
    EXPECT_NEAR(g->transform()->position().y, -1.196f, 0.02f);
    Run(2.0f);
    EXPECT_NEAR(g->transform()->position().y, -2.0f, 0.02f);
    // An auto-configured distance joint keeps the distance it was made with.
    GameObject* h = Ball({3, -1.5f}, 0.1f, BodyType::Dynamic);
    auto* auto_ = h->AddComponent<DistanceJoint2D>();
    auto_->connectedAnchor = {3, 0};
    auto_->autoConfigureConnectedAnchor = false;
    Run(1.0f);
    EXPECT_NEAR(auto_->distance, 1.5f, 1e-4);
    EXPECT_NEAR(h->transform()->position().y, -1.5f, 0.01f);
}

// A body that fell asleep hanging on its joint wakes when gravity turns round.
TEST_F(PhysicsTest, GravityChangeWakesSleepingBodies) {
    GameObject* g = CappedBall({0, -2}, 2);
    auto* rb = g->GetComponent<Rigidbody2D>();
    Run(2.0f);
    ASSERT_FALSE(rb->IsAwake()) << "the resting body should have fallen asleep";
    Physics2D::SetGravity({0, 9.81f});
    Run(1.0f);
    EXPECT_GT(g->transform()->position().y, 1.5f) << "it falls up to the top of its joint";
    // Setting the same gravity again leaves a resting body asleep.
    Run(2.0f);
    ASSERT_FALSE(rb->IsAwake());
    Physics2D::SetGravity({0, 9.81f});
    world.FixedStep(kDt);
    EXPECT_FALSE(rb->IsAwake());
}

struct TriggerCase {
    const char* name;
    BodyType mover;
    bool targetHasBody;
    BodyType target;
    // The case's name in the test log instead of its bytes.
    friend void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }
};
class TriggerOnce : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerOnce, EnterAndExitOnceEach) {
    TriggerCase tc = GetParam();
    Physics2D::SetGravity({0, 0});
    GameObject* area = Ball({0, 0}, 0.5f, tc.target, true, tc.targetHasBody);
    GameObject* mover = Ball({-3, 0}, 0.2f, tc.mover);
    auto* pa = area->AddComponent<Probe>();
    auto* pm = mover->AddComponent<Probe>();
    mover->GetComponent<Rigidbody2D>()->SetVelocity({3, 0});
    Run(2.0f);  // passes through the area from x = -3 to x = 3
    EXPECT_EQ(pa->triggerEnter, 1) << tc.name;
    EXPECT_EQ(pa->triggerExit, 1) << tc.name;
    EXPECT_EQ(pm->triggerEnter, 1) << tc.name;
    EXPECT_EQ(pm->triggerExit, 1) << tc.name;
    EXPECT_EQ(pa->collisionEnter, 0);
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerOnce,
                         ::testing::Values(TriggerCase{"dynamic_in_static", BodyType::Dynamic, false, BodyType::Static},
                                           TriggerCase{"kinematic_in_static", BodyType::Kinematic, false, BodyType::Static},
                                           TriggerCase{"kinematic_in_kinematic", BodyType::Kinematic, true,
                                                       BodyType::Kinematic},
                                           TriggerCase{"kinematic_in_static_body", BodyType::Kinematic, true,
                                                       BodyType::Static}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CompoundColliderReportsChildTagToChildAndBody) {
    Physics2D::SetGravity({0, 0});
    GameObject* candy = Ball({-2, 0}, 0.4f, BodyType::Dynamic);
    candy->SetTag("Candy");
    GameObject* core = scene.CreateObject("core", candy->transform());
    core->SetTag("Candy2");
    core->AddComponent<CircleCollider2D>()->radius = 0.1f;
    auto* coreProbe = core->AddComponent<Probe>();
    auto* bodyProbe = candy->AddComponent<Probe>();
    GameObject* mouth = Ball({0, 0}, 0.05f, BodyType::Static, true, false);
    auto* mouthProbe = mouth->AddComponent<Probe>();
    // The trigger first sees the outer collider, then the core.
    std::vector<std::string> seen;
    mouthProbe->onEnter = [&](Collider2D& o) { seen.push_back(o.tag()); };
    candy->GetComponent<Rigidbody2D>()->SetVelocity({2, 0});
    Run(1.0f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "Candy");
    EXPECT_EQ(seen[1], "Candy2");
    EXPECT_EQ(core->GetComponent<CircleCollider2D>()->attachedRigidbody(), candy->GetComponent<Rigidbody2D>());
    EXPECT_EQ(coreProbe->triggerEnter, 1);  // the core's own contact
    EXPECT_EQ(bodyProbe->triggerEnter, 2);  // the body's object hears both of its colliders
    EXPECT_EQ(world.bodyCount(), 1);
}

TEST_F(PhysicsTest, DisablingColliderEndsContactsAndEnablingStartsThem) {
    GameObject* area = Ball({0, 0}, 1.0f, BodyType::Static, true, false);
    GameObject* ball = Ball({0, 0}, 0.2f, BodyType::Kinematic);
    auto* probe = area->AddComponent<Probe>();
    Run(0.1f);
    ASSERT_EQ(probe->triggerEnter, 1);
    ball->GetComponent<CircleCollider2D>()->SetEnabled(false);
    EXPECT_EQ(probe->triggerExit, 1);
    Run(0.1f);
    EXPECT_EQ(probe->triggerExit, 1);
    ball->GetComponent<CircleCollider2D>()->SetEnabled(true);
    Run(0.1f);
    EXPECT_EQ(probe->triggerEnter, 2);
    ball->SetActive(false);  // deactivating the object ends them too
    EXPECT_EQ(probe->triggerExit, 2);
    EXPECT_EQ(world.contactCount(), 0);
}

TEST_F(PhysicsTest, CollisionBetweenBodiesAndDestroyInsideCallback) {
    GameObject* floor = scene.CreateObject("floor");
    floor->AddComponent<BoxCollider2D>()->size = {10, 1};
    GameObject* ball = Ball({0, 2}, 0.25f, BodyType::Dynamic);
    ball->SetTag("Ball");
    auto* fp = floor->AddComponent<Probe>();
    Run(1.0f);
    EXPECT_EQ(fp->collisionEnter, 1);
    EXPECT_EQ(fp->lastOtherTag, "Ball");
    EXPECT_NEAR(ball->transform()->position().y, 0.75f, 0.02f);  // resting on the floor

    // Bodies destroyed from contact callbacks, at once and at the end of the frame.
    GameObject* a = Ball({-8, 0}, 0.3f, BodyType::Dynamic);
    GameObject* b = Ball({8, 0}, 0.3f, BodyType::Dynamic);
    GameObject* gate = Ball({-8, -3}, 0.5f, BodyType::Static, true, false);
    GameObject* gate2 = Ball({8, -3}, 0.5f, BodyType::Static, true, false);
    gate->AddComponent<Probe>()->onEnter = [&](Collider2D& o) { scene.DestroyImmediate(o.gameObject()); };
    gate2->AddComponent<Probe>()->onEnter = [&](Collider2D& o) { scene.Destroy(o.gameObject()); };
    Ref<Rigidbody2D> ra = a->GetComponent<Rigidbody2D>();
    Ref<Rigidbody2D> rb = b->GetComponent<Rigidbody2D>();
    Run(1.0f);
    EXPECT_FALSE(ra);
    EXPECT_TRUE(rb);  // deferred: still there until the end of the frame
    scene.EndOfFrame();
    EXPECT_FALSE(rb);
    Run(0.5f);
    EXPECT_EQ(world.bodyCount(), 1);
}

TEST_F(PhysicsTest, PointerPressesTopmostColliderTriggersIncluded) {
    GameObject* back = Ball({0, 0}, 1.0f, BodyType::Static, true, false);
    GameObject* front = Ball({0, 0}, 0.5f, BodyType::Static, true, false);
    front->transform()->SetPosition(Vec3{0, 0, -1});
    auto* pb = back->AddComponent<Probe>();
    auto* pf = front->AddComponent<Probe>();
    Input::Pointer p;
    p.down = p.held = true;
    EXPECT_TRUE(world.ProcessPointer(p, {0.1f, 0}));
    p.down = false;
    EXPECT_TRUE(world.ProcessPointer(p, {3, 3}));  // dragged away: still the pressed object
    p.held = false, p.up = true;
    EXPECT_TRUE(world.ProcessPointer(p, {3, 3}));
    EXPECT_EQ(pf->down, 1);
    EXPECT_EQ(pf->drag, 1);
    EXPECT_EQ(pf->up, 1);
    EXPECT_EQ(pb->down, 0);
    p = {};
    p.down = p.held = true;
    EXPECT_TRUE(world.ProcessPointer(p, {0.8f, 0}));  // only the back one there
    EXPECT_EQ(pb->down, 1);
    EXPECT_FALSE(world.ProcessPointer(p, {5, 5}));  // nothing there
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), front->GetComponent<Collider2D>());
    back->SetLayer(3);
    EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0}, ~(1 << 3)), nullptr);
}

TEST_F(PhysicsTest, LinecastMeetsEveryColliderOnItsMaskNearestFirst) {
    GameObject* far = Ball({4, 0}, 0.5f, BodyType::Dynamic);
    GameObject* trigger = Ball({2, 0.3f}, 0.5f, BodyType::Static, true, false);
    GameObject* near = Ball({1, 0}, 0.25f, BodyType::Kinematic);
    GameObject* masked = Ball({3, 0}, 0.5f, BodyType::Static);
    Ball({0, 0}, 0.2f, BodyType::Static);                       // holds the start point
    Ball({2, 2}, 0.5f, BodyType::Static);                       // off the line
    masked->SetLayer(3);
    auto hits = Physics2D::LinecastAll({0, 0}, {5, 0}, ~(1 << 3));
    ASSERT_EQ(hits.size(), 3u) << "the masked one, the one off the line and the one around the start are not met";
    EXPECT_EQ(hits[0].collider, near->GetComponent<Collider2D>());
    EXPECT_EQ(hits[1].collider, trigger->GetComponent<Collider2D>()) << "triggers are met";
    EXPECT_EQ(hits[2].collider, far->GetComponent<Collider2D>());
    EXPECT_NEAR(hits[0].point.x, 0.75f, 1e-4f);
    EXPECT_NEAR(hits[0].distance, 0.75f, 1e-4f);
    EXPECT_NEAR(hits[0].fraction, 0.15f, 1e-4f);
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-4f);
    EXPECT_NEAR(hits[2].point.x, 3.5f, 1e-4f);

    // Backwards the order turns round; a segment ending inside a collider meets it.
    hits = Physics2D::LinecastAll({5, 0}, {1, 0}, Physics2D::kAllLayers);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider, far->GetComponent<Collider2D>());
    EXPECT_EQ(hits[1].collider, masked->GetComponent<Collider2D>());
    EXPECT_EQ(hits[3].collider, near->GetComponent<Collider2D>());
    EXPECT_TRUE(Physics2D::LinecastAll({1, 0}, {1, 0}).empty()) << "a point is no line";
}

TEST_F(PhysicsTest, AreaEffectorPushesDynamicBodiesInside) {
    Physics2D::SetGravity({0, 0});
    GameObject* wind = scene.CreateObject("wind");
    auto* box = wind->AddComponent<BoxCollider2D>();
    box->size = {4, 4};
    box->isTrigger = true;
    box->usedByEffector = true;
    auto* fx = wind->AddComponent<AreaEffector2D>();
    fx->forceAngle = 90;
    fx->forceMagnitude = 10;
    GameObject* inside = Ball({0, 0}, 0.2f, BodyType::Dynamic);
    GameObject* outside = Ball({5, 0}, 0.2f, BodyType::Dynamic);
    auto* rb = inside->GetComponent<Rigidbody2D>();
    rb->SetMass(1);
    Run(0.5f);
    // About 10 N on 1 kg for ~0.5 s (the first step only finds the contact).
    EXPECT_NEAR(rb->velocity().y, 10 * (0.5f - kDt), 0.5f);
    EXPECT_NEAR(rb->velocity().x, 0, 1e-4);
    EXPECT_EQ(outside->GetComponent<Rigidbody2D>()->velocity(), Vec2{});
    fx->forceMagnitude = 0;
    Vec2 v = rb->velocity();
    Run(0.1f);
    EXPECT_NEAR(rb->velocity().y, v.y, 1e-4);
}

TEST_F(PhysicsTest, RefToDestroyedBodyReadsNullAndItsJointsLeaveTheWorld) {
    GameObject* a = Ball({0, 0}, 0.2f, BodyType::Static);
    GameObject* b = Ball({1, 0}, 0.2f, BodyType::Dynamic);
    auto* hinge = b->AddComponent<HingeJoint2D>();
    hinge->connectedBody = a->GetComponent<Rigidbody2D>();
    Ref<Rigidbody2D> ref = a->GetComponent<Rigidbody2D>();
    Run(0.1f);
    EXPECT_TRUE(hinge->inWorld());
    a->SetActive(false);
    Run(0.1f);
    EXPECT_FALSE(hinge->inWorld());
    a->SetActive(true);
    Run(0.1f);
    EXPECT_TRUE(hinge->inWorld());
    scene.DestroyImmediate(a);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_THROW(ref->velocity(), NullReferenceError);
    Run(0.5f);
    EXPECT_FALSE(hinge->inWorld());  // not tied to the world in its place
    EXPECT_LT(b->transform()->position().y, -0.5f);
    EXPECT_EQ(world.jointCount(), 0);
}

TEST_F(PhysicsTest, JointChangesTakeEffectAndOrderIsKept) {
    GameObject* a = Ball({0, 0}, 0.2f, BodyType::Static);
    GameObject* c = Ball({0.3f, -1}, 0.1f, BodyType::Static);
    GameObject* b = Ball({0, -1}, 0.2f, BodyType::Dynamic);
    auto* h1 = b->AddComponent<HingeJoint2D>();
    auto* h2 = b->AddComponent<HingeJoint2D>();
    h1->connectedBody = a->GetComponent<Rigidbody2D>();
    h2->SetEnabled(false);
    auto hinges = b->GetComponents<HingeJoint2D>();
    ASSERT_EQ(hinges.size(), 2u);
    EXPECT_EQ(hinges[0], h1);
    Run(0.5f);
    EXPECT_NEAR(b->transform()->position().y, -1, 0.01f);
    // Moving the anchor at run time re-makes the joint: the ball now hangs 2 below a.
    h1->anchor = {0, 1};
    h1->connectedAnchor = {0, -1};
    h1->autoConfigureConnectedAnchor = false;
    Run(2.0f);
    EXPECT_NEAR(b->transform()->position().y, -2, 0.05f);
    // Switching the connected body (a short way: the solver closes small gaps only).
    h1->connectedBody = c->GetComponent<Rigidbody2D>();
    h1->connectedAnchor = {0, 0};
    Run(3.0f);
    EXPECT_LT(Vec2::Distance(h1->worldAnchor(), {0.3f, -1}), 0.01f);  // now swinging from c
    EXPECT_EQ(world.jointCount(), 1);
}

}  // namespace snip::test
