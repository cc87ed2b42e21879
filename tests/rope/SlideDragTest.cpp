// Slide handles on their rails and the drag tool: the rail's clamp and top speed, the
// cutter held off while a handle is held, and the three ways a press takes hold.
#include <algorithm>
#include <optional>

#include "engine/core/Time.h"
#include "rope/Drag.h"
#include "rope/RopeTestScene.h"
#include "rope/Slide.h"

namespace snip {
namespace {

using test::RopeScene;

// Plays a rail handle and a drag tool through made-up mouse input, one frame at a time. Each step
// writes a button state and a world point, turned into screen coordinates by the scene's camera,
// into the next frame's input, then runs that frame and reads positions and flags. The slide tests
// use button 0 and also watch the shared GameState::usingSlider flag, which must be down before
// swipes can cut. The drag tests reuse the same camera and input helper, but with button 1 and the
// tool placed on the camera object. A camera must therefore exist before any input is sent.
class SlideTest : public RopeScene {
protected:
    void SetUp() override {
        RopeScene::SetUp();
        MakeCamera();
    }
    void MakeCamera() {
        GameObject* cam = scene().CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(Vec3(0, 0, -10));
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 5;
        Camera::SetScreen({0, 0, 1080, 1920}, 1080, 1920);
    }
    // The time scale is global and outlives the scene. The pause test sets it to 0, so it is put
    // back to 1 here for the tests that follow.
    void TearDown() override {
        Time::timeScale = 1;
        RopeScene::TearDown();
    }
    /// A rail at `at`, turned by `degrees`, with its handle (a kinematic body and a
    /// press area) at local x `start`.
    Slide* Rail(Vec2 at, float degrees = 0, float start = 0) {
        GameObject* rail = scene().CreateObject("Rail");
        rail->transform()->SetPosition(at);
        rail->transform()->SetRotation(degrees);
        GameObject* handle = scene().CreateObject("Handle");
        handle->transform()->SetParent(rail->transform(), false);
        // Set after parenting, so the offset runs along the rail's own axis. A rail at (0, 3) with
        // start -1.5 puts the handle at (-1.5, 3) in the world.
        handle->transform()->SetLocalPosition(Vec3(start, 0, 0));
        auto* body = handle->AddComponent<Rigidbody2D>();
        body->SetBodyType(BodyType::Kinematic);
        // The handle turns dynamic while it is held, and gravity would then act on it as well as
        // the pointer.
        body->SetGravityScale(0);
        body->SetMass(5);
        auto* area = handle->AddComponent<CircleCollider2D>();
        area->isTrigger = true;
        area->radius = 0.4f;
        return handle->AddComponent<Slide>();
    }
    /// Button 0 over a world point: pressed this frame, held, or let go this frame.
    enum class Btn { Up, Down, Held, Release };
    // Affects only the frame run after the call. Down sets both the down and held flags, Release
    // sets only the up flag, and Up clears all three for that button.
    void Mouse(Btn b, Vec2 world = {}, int button = 0) {
        InputState& in = t.app.nextInput();
        in.mouseDown[button] = b == Btn::Down;
        in.mouseHeld[button] = b == Btn::Down || b == Btn::Held;
        in.mouseUp[button] = b == Btn::Release;
        in.mousePosition = camera->WorldToScreenPoint(Vec3(world));
    }
    /// Presses on `from`, then holds the button over each point in turn, a frame each.
    void PressAndMove(Vec2 from, std::initializer_list<Vec2> points) {
        // The button is still held when this returns, so the caller has to send the release. With
        // no points it is a plain press.
        Mouse(Btn::Down, from);
        t.Frames(1);
        for (Vec2 p : points) {
            Mouse(Btn::Held, p);
            t.Frames(1);
        }
    }
    // Measured in the rail's frame, so the same x and y checks serve turned rails.
    static Vec2 Local(Slide* s) { return s->transform()->localPosition().xy(); }
    Camera* camera = nullptr;
    Rope2D builder;
};

struct ClampCase {
    const char* what;
    Vec2 railAt;
    float degrees;
    Vec2 pointer;
    float expectLocalX;
};

TEST_F(SlideTest, TheHandleFollowsThePointerAlongTheRailAndStopsAtItsEnds) {
    const ClampCase cases[] = {
        {"5 units right of the middle stops at 1.95", {0, 0}, 0, {5, 0}, 1.95f},
        {"far left stops at -1.95", {0, 0}, 0, {-5, 1}, -1.95f},
        {"within the rail: the pointer's x, whatever its height", {0, 0}, 0, {1.2f, 2.5f}, 1.2f},
        {"a raised, upright rail: along its own axis", {1, 1}, 90, {3, 8}, 1.95f},
        {"an upright rail: below the middle", {1, 1}, 90, {-2, 0.4f}, -0.6f},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the scene removes the camera too, so a new one is made before any pointer
        // position is converted.
        scene().Clear();
        MakeCamera();
        Slide* slide = Rail(c.railAt, c.degrees);
        t.Frames(1);
        Vec2 handle = slide->transform()->position().xy();
        PressAndMove(handle, {});
        for (int i = 0; i < 30; ++i) {  // half a second: time enough for the whole rail at 20 units/s
            Mouse(Btn::Held, c.pointer);
            t.Frames(1);
        }
        EXPECT_NEAR(Local(slide).x, c.expectLocalX, 2e-3f);
        EXPECT_NEAR(Local(slide).y, 0, 1e-3f) << "the handle never leaves its rail";
        // Ends the hold before the next case clears the scene, so that each case begins with a
        // fresh press.
        Mouse(Btn::Release, c.pointer);
        t.Frames(1);
    }
}

TEST_F(SlideTest, AJumpOfThePointerMovesTheHandleAtTwentyUnitsASecondAtMost) {
    Slide* slide = Rail({0, 0});
    t.Frames(1);
    Mouse(Btn::Down, {0, 0});
    t.Frames(1);
    std::vector<float> xs;
    for (int i = 0; i < 9; ++i) {
        Mouse(Btn::Held, {1.5f, 0});  // 1.5 units away at once
        t.Frames(1);
        xs.push_back(Local(slide).x);
    }
    // The move of a frame lands at the next physics step: one frame behind the pointer.
    const float step = 20.0f / 60.0f;
    EXPECT_NEAR(xs[0], 0, 1e-4f);
    // One step is a third of a unit, so 1.5 units take four full steps (0.333, 0.667, 1.0, 1.333)
    // and a half step that lands in xs[5].
    for (size_t i = 1; i < 5; ++i) EXPECT_NEAR(xs[i], step * static_cast<float>(i), 2e-3f) << "frame " << i;
    EXPECT_NEAR(xs[5], 1.5f, 2e-3f) << "arrived: the last stretch is shorter";
    EXPECT_NEAR(xs[8], 1.5f, 2e-3f) << "and stays under the pointer";

    // Paused: the pointer moves on, the handle does not.
    Time::timeScale = 0;
    for (int i = 0; i < 5; ++i) {
        Mouse(Btn::Held, {-1.5f, 0});
        t.Frames(1);
    }
    EXPECT_NEAR(Local(slide).x, 1.5f, 2e-3f);
    Time::timeScale = 1;
    // Two frames, because the first only asks for the move and the second shows it: 1.5 less one
    // step is about 1.167.
    for (int i = 0; i < 2; ++i) {
        Mouse(Btn::Held, {-1.5f, 0});
        t.Frames(1);
    }
    EXPECT_NEAR(Local(slide).x, 1.5f - step, 2e-3f) << "going again at the same top speed";
}

TEST_F(SlideTest, WhileAHandleIsHeldSwipesCutNothingAndCuttingIsBackTheNextFrame) {
    // The cutter has to be made before its static instance is used below.
    MakeCutter();
    Slide* slide = Rail({0, 3}, 0, -1.5f);
    // The rope hangs at x 0.5 from y 1 down to y -1, so a sweep along y 0 crosses it, well below
    // the rail at y 3.
    Hang(builder, Anchor({0.5f, 1}), Candy({0.5f, -1}));
    int cuts = 0;
    RopeCutter::instance->onCutRope.Add([&](Transform*) { ++cuts; });
    auto* body = slide->GetComponent<Rigidbody2D>();
    t.Frames(2);
    EXPECT_TRUE(body->isKinematic());

    // The press lands on the handle; the pointer then sweeps over the rope below.
    Mouse(Btn::Down, {-1.5f, 3});
    t.Frames(1);
    EXPECT_TRUE(GameState::usingSlider);
    EXPECT_TRUE(slide->held());
    EXPECT_FALSE(body->isKinematic()) << "dynamic while held";
    for (float x = -1.5f; x <= 2.0f; x += 0.25f) {
        Mouse(Btn::Held, {x, 0});
        t.Frames(1);
        EXPECT_FALSE(RopeCutter::instance->cutting);
    }
    EXPECT_EQ(cuts, 0);
    EXPECT_NE(Local(slide).x, -1.5f) << "the handle went along";
    Mouse(Btn::Release, {2, 0});
    t.Frames(1);
    EXPECT_FALSE(GameState::usingSlider);
    EXPECT_TRUE(body->isKinematic()) << "kinematic again at rest";
    const Vec2 rest = slide->transform()->position().xy();
    // Ten idle frames would show any speed left over from the drag.
    t.Frames(10);
    EXPECT_NEAR((slide->transform()->position().xy() - rest).Length(), 0, 1e-5f) << "and it stays where it was let go";

    // The very next frame a press off the handle swipes again.
    for (float x = -1.0f; x <= 2.0f; x += 0.25f) {
        // The exact float comparison holds because x starts from this same literal, so just the
        // first point is a press.
        Mouse(x == -1.0f ? Btn::Down : Btn::Held, {x, 0});
        t.Frames(1);
    }
    Mouse(Btn::Release, {2, 0});
    t.Frames(1);
    // The counter also ran during the first sweep, so a total of 1 means that the cut came from
    // this one. It also proves that the path does reach the rope.
    EXPECT_EQ(cuts, 1) << "the same sweep without a handle held cuts the rope";
}

TEST_F(SlideTest, AHandleTakenAwayWhileHeldLeavesSwipesFree) {
    Slide* slide = Rail({0, 0});
    t.Frames(1);
    Mouse(Btn::Down, {0, 0});
    t.Frames(1);
    // Without this check the last expectation would also pass if the handle had never been taken.
    ASSERT_TRUE(GameState::usingSlider);
    scene().Destroy(slide->gameObject());
    // The button stays down and no release is sent, so the flag has to drop because the handle is
    // gone.
    Mouse(Btn::Held, {1, 0});
    t.Frames(1);
    EXPECT_FALSE(GameState::usingSlider);
}

// Puts the drag tool on the camera object and runs a frame before each test begins. The
// right-button helper sends only held or up, never the down or release flags, so the tool has to
// take hold and let go on the held state alone.
class DragTest : public SlideTest {
protected:
    void SetUp() override {
        SlideTest::SetUp();
        drag = camera->gameObject()->AddComponent<Drag>();
        t.Frames(1);
    }
    /// A round thing tagged `tag` at `at`, with a body of `type` or none.
    GameObject* Thing(const char* tag, Vec2 at, std::optional<BodyType> type) {
        GameObject* o = scene().CreateObject(tag);
        o->SetTag(tag);
        o->transform()->SetPosition(at);
        // With no type the object gets a collider but no body, which is the case where the pin is
        // moved by its transform.
        if (type) o->AddComponent<Rigidbody2D>()->SetBodyType(*type);
        o->AddComponent<CircleCollider2D>()->radius = 0.3f;
        return o;
    }
    /// Button 1 (the secondary button, as the drag tool reads it) over a world point.
    void Right(bool held, Vec2 world) { Mouse(held ? Btn::Held : Btn::Up, world, 1); }
    Drag* drag = nullptr;
};

TEST_F(DragTest, APinWithABodyHangsOnTheSpringAndIsKinematicAgainOnRelease) {
    ASSERT_NE(drag->dragger.get(), nullptr);
    EXPECT_EQ(drag->dragger->name(), "dragger");
    GameObject* pin = Thing("tack", {1, 1}, BodyType::Kinematic);
    auto* body = pin->GetComponent<Rigidbody2D>();
    Right(true, {1.1f, 1});
    t.Frames(1);
    EXPECT_TRUE(drag->dragging);
    EXPECT_EQ(drag->connectedRB.get(), body);
    EXPECT_EQ(drag->springJoint->connectedBody.get(), body);
    EXPECT_FALSE(body->isKinematic());
    // The pin's centre is at x 1 and the press at 1.1, so the anchor on the body is 0.1 off
    // centre.
    EXPECT_NEAR(drag->springJoint->connectedAnchor.x, 0.1f, 1e-4f) << "held where it was pressed";
    // Keeps the smallest x reached instead of the last one, since a body on a spring can swing
    // back.
    float nearest = 1;
    for (int i = 0; i < 90; ++i) {
        Right(true, {-1, -1});
        t.Frames(1);
        nearest = std::min(nearest, pin->transform()->position().x);
    }
    EXPECT_LT(nearest, -0.5f) << "the spring pulls it towards the pointer";
    Right(false, {-1, -1});
    t.Frames(1);
    EXPECT_FALSE(drag->dragging);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(drag->springJoint->connectedBody.get(), nullptr);
    EXPECT_EQ(drag->hitObject.get(), nullptr);
}

TEST_F(DragTest, APinWithoutABodyFollowsThePointerAndNothingElseIsTakenDuringThatPress) {
    GameObject* pin = Thing("tack", {0, 0}, std::nullopt);
    GameObject* candy = Thing("candy", {2, 0}, BodyType::Dynamic);
    // Without gravity the candy stays at (2, 0), right on the pointer's path, so the pin is really
    // dragged over it.
    candy->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    Right(true, {0, 0});
    t.Frames(1);
    EXPECT_TRUE(drag->movingTransform);
    EXPECT_FALSE(drag->dragging);
    for (float x = 0.25f; x <= 2.0f; x += 0.25f) {  // over the candy too
        Right(true, {x, 0});
        t.Frames(1);
        // The tolerance is tight because the pin is placed under the pointer in the same frame,
        // with no spring to lag behind.
        EXPECT_NEAR(pin->transform()->position().x, x, 1e-4f);
    }
    EXPECT_FLOAT_EQ(pin->transform()->position().z, -1);
    EXPECT_FALSE(drag->dragging) << "a moving pin takes nothing else";
    Right(false, {2, 0});
    t.Frames(1);
    EXPECT_FALSE(drag->movingTransform);
    EXPECT_NEAR(pin->transform()->position().x, 2, 1e-4f) << "left where it was let go";
}

TEST_F(DragTest, TheCandyIsGrabbedAndStaysFreeAfterReleaseAndUntaggedBodiesAreLeftAlone) {
    // Kinematic like the pin that can be grabbed, so the tag is what makes the difference here.
    GameObject* other = Thing("Untagged", {-1.5f, 0}, BodyType::Kinematic);
    Right(true, {-1.5f, 0});
    t.Frames(1);
    EXPECT_FALSE(drag->dragging);
    EXPECT_FALSE(drag->movingTransform);
    EXPECT_TRUE(other->GetComponent<Rigidbody2D>()->isKinematic());
    // Lets go first, so that the press on the candy counts as a new one.
    Right(false, {-1.5f, 0});
    t.Frames(1);

    GameObject* candy = Thing("candy", {1, 2}, BodyType::Dynamic);
    auto* body = candy->GetComponent<Rigidbody2D>();
    Right(true, {1, 2});
    t.Frames(1);
    EXPECT_TRUE(drag->dragging);
    EXPECT_EQ(drag->connectedRB.get(), body);
    const float heldY = candy->transform()->position().y;
    for (int i = 0; i < 60; ++i) {
        Right(true, {1, 2});
        t.Frames(1);
    }
    EXPECT_GT(candy->transform()->position().y, heldY - 1.0f) << "the spring holds it up against gravity";
    Right(false, {1, 2});
    t.Frames(1);
    EXPECT_FALSE(body->isKinematic()) << "the candy stays dynamic";
    // Read after the release frame, so the drop measured next is all free fall.
    const float y = candy->transform()->position().y;
    t.Frames(30);
    EXPECT_LT(candy->transform()->position().y, y - 0.5f) << "and falls once let go";
}

}  // namespace
}  // namespace snip
