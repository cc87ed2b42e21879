// The relays forward their object's contacts and presses to whoever subscribed,
// and the follower tracks its target until the target is gone.
#include <gtest/gtest.h>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "objects/CollisionTrigger.h"
#include "objects/Rb2DFollowTarget.h"
#include "objects/UIEvent.h"
#include "support/TestApp.h"

namespace snip {
namespace {

class RelayTest : public ::testing::Test {
protected:
    void SetUp() override { Physics2D::ResetDefaults(); }
    void TearDown() override {
        t.scene().Clear();
        Physics2D::ResetDefaults();
    }
    GameObject* Ball(const char* name, Vec2 at, BodyType type, bool trigger, Transform* parent = nullptr) {
        GameObject* g = t.scene().CreateObject(name, parent);
        g->transform()->SetPosition(at);
        if (!parent) g->AddComponent<Rigidbody2D>()->SetBodyType(type);
        auto* c = g->AddComponent<CircleCollider2D>();
        c->radius = 0.3f;
        c->isTrigger = trigger;
        return g;
    }
    test::TestApp t;
};

// A ring-like child trigger on a static body reports a falling ball once as it enters
// and once as it leaves; a solid floor reports the collision with the engine's record.
TEST_F(RelayTest, CollisionTriggerForwardsContactsOfItsObject) {
    GameObject* owner = Ball("owner", {0, 0}, BodyType::Static, true);
    owner->GetComponent<CircleCollider2D>()->SetEnabled(false);
    GameObject* ring = Ball("Circle", {0, 0}, BodyType::Static, true, owner->transform());
    auto* relay = ring->AddComponent<CollisionTrigger>();
    GameObject* floor = Ball("floor", {0, -3}, BodyType::Static, false);
    auto* floorRelay = floor->AddComponent<CollisionTrigger>();
    GameObject* ball = Ball("ball", {0, 1.5f}, BodyType::Dynamic, false);
    ball->SetTag("Candy");

    int enters = 0, exits = 0, hits = 0;
    std::string enteredTag, hitBy;
    relay->onTriggerEnter.Add([&](Collider2D& c) {
        ++enters;
        enteredTag = c.tag();
    });
    relay->onTriggerExit.Add([&](Collider2D&) { ++exits; });
    floorRelay->onCollisionEnter.Add([&](Collision2D& c) {
        ++hits;
        hitBy = c.gameObject->name();
    });
    t.Seconds(1.5f);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(enteredTag, "Candy");
    EXPECT_EQ(exits, 1);
    EXPECT_GE(hits, 1);
    EXPECT_EQ(hitBy, "ball");
}

// Without listeners a relay's contacts go nowhere and nothing fails.
TEST_F(RelayTest, RelayWithoutSubscribersIgnoresContacts) {
    GameObject* ring = Ball("ring", {0, 0}, BodyType::Static, true);
    ring->AddComponent<CollisionTrigger>();
    ring->AddComponent<UIEvent>();
    Ball("ball", {0, 1}, BodyType::Dynamic, false);
    LogCapture log;
    t.Seconds(1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// A press on the collider raises onMouseDown once, holding it raises onMouseDrag per
// frame, and a click from the interface system is passed on with its data.
TEST_F(RelayTest, UIEventForwardsPresses) {
    GameObject* cam = t.scene().CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(Vec3(0, 0, -10));
    cam->AddComponent<Camera>();
    GameObject* button = Ball("blower", {0, 0}, BodyType::Kinematic, false);
    auto* relay = button->AddComponent<UIEvent>();
    int downs = 0, drags = 0, clicks = 0;
    Vec2 clickAt;
    relay->onMouseDown.Add([&] { ++downs; });
    relay->onMouseDrag.Add([&] { ++drags; });
    relay->onPointerClick.Add([&](const PointerEventData& e) {
        ++clicks;
        clickAt = e.position;
    });

    Vec2 centre = Camera::main()->WorldToScreenPoint(Vec3(0, 0, 0));
    InputState& in = t.app.nextInput();
    in.mousePosition = centre;
    in.mouseHeld[0] = true;
    in.mouseDown[0] = true;
    t.Frames(1);
    in.mouseDown[0] = false;
    t.Frames(3);
    in.mouseHeld[0] = false;
    in.mouseUp[0] = true;
    t.Frames(1);
    EXPECT_EQ(downs, 1);
    EXPECT_GE(drags, 2);

    PointerEventData click;
    click.position = {12, 34};
    static_cast<PointerClickHandler*>(relay)->OnPointerClick(click);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickAt, Vec2(12, 34));
}

// The follower moves its body onto the target at every step, and stays where it was
// last moved once the target is destroyed.
TEST_F(RelayTest, FollowerTracksTargetUntilItIsGone) {
    Physics2D::SetGravity({0, 0});
    GameObject* target = t.scene().CreateObject("target");
    target->transform()->SetPosition(Vec2{1, 1});
    GameObject* link = Ball("link", {0, 0}, BodyType::Dynamic, false);
    link->AddComponent<Rb2DFollowTarget>()->target = target->transform();
    t.Frames(3);
    EXPECT_NEAR(link->transform()->position().x, 1, 1e-3);
    EXPECT_NEAR(link->transform()->position().y, 1, 1e-3);

    target->transform()->SetPosition(Vec2{2, -1});
    t.Frames(2);
    EXPECT_NEAR(link->transform()->position().x, 2, 1e-3);
    EXPECT_NEAR(link->transform()->position().y, -1, 1e-3);

    // Moved away and destroyed in one go: the link must not head for the last place.
    target->transform()->SetPosition(Vec2{5, 5});
    DestroyImmediate(target);
    t.Frames(10);
    EXPECT_NEAR(link->transform()->position().x, 2, 1e-3);
    EXPECT_NEAR(link->transform()->position().y, -1, 1e-3);
}

}  // namespace
}  // namespace snip
