/*
 * Checks the easing curves by themselves, then drives tweens through an Application in steps of
 * 1/60 second and looks at where objects stand after an exact number of frames. A tween started by
 * a test moves nothing until frames run, so durations translate directly: 0.5 seconds is 30
 * frames. The tests pin down when callbacks fire, what stops or replaces a tween, and which clock
 * it follows. Tests that set the static time scale to 0 must restore it before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenSystem.h"

namespace snip {
namespace {

// Each curve is sampled at 0, 0.5 and 1. The middle value tells apart curves that share their end
// points: EaseInCubic gives 0.5 cubed, 0.125, and EaseOutCubic its mirror image, 0.875. The two
// Back curves leave the 0..1 range by the same amount, 0.0876975, at opposite ends.
TEST(EaseTest, CurvesStartAtZeroEndAtOneAndPassTheirMidpoints) {
    struct Case {
        EaseType type;
        float half;
    } cases[] = {
        {EaseType::Linear, 0.5f},
        {EaseType::EaseInSine, 1 - std::cos(kPi / 4)},
        {EaseType::EaseOutSine, std::sin(kPi / 4)},
        {EaseType::EaseInOutSine, 0.5f},
        {EaseType::EaseInQuad, 0.25f},
        {EaseType::EaseOutQuad, 0.75f},
        {EaseType::EaseInOutQuad, 0.5f},
        {EaseType::EaseInCubic, 0.125f},
        {EaseType::EaseOutCubic, 0.875f},
        {EaseType::EaseInQuart, 0.0625f},
        {EaseType::EaseOutExpo, 1 - 1.0f / 32},
        {EaseType::EaseInCirc, 1 - std::sqrt(0.75f)},
        {EaseType::EaseOutBack, 1.0876975f},  // overshoots on the way
        {EaseType::EaseInBack, -0.0876975f},
        {EaseType::EaseInOutBack, 0.5f},
        {EaseType::EaseOutBounce, 0.765625f},
        {EaseType::EaseInOutElastic, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EnumNames<EaseType>::names[static_cast<int>(c.type)]);
        EXPECT_NEAR(Ease(c.type, 0), 0, 1e-6f);
        EXPECT_FLOAT_EQ(Ease(c.type, 1), 1);
        EXPECT_NEAR(Ease(c.type, 0.5f), c.half, 1e-5f);
    }
    // Walks the enum by number, which also covers curves without a row above. Punch has to stay
    // after Spring in the enum, since it returns to 0 at the end and would fail this check. A
    // curve added after Spring is not reached by the loop.
    for (int i = 0; i <= static_cast<int>(EaseType::Spring); ++i)
        EXPECT_NEAR(Ease(static_cast<EaseType>(i), 1), 1, 1e-6f);
    EXPECT_GT(Ease(EaseType::EaseOutElastic, 0.1f), 1) << "elastic overshoots early";
    EXPECT_FLOAT_EQ(Ease(EaseType::Punch, 0), 0);
    EXPECT_FLOAT_EQ(Ease(EaseType::Punch, 1), 0);
    EXPECT_GT(Ease(EaseType::Punch, 1.0f / 12), 0.5f);
}

class TweenTest : public ::testing::Test {
protected:
    // The tween system is installed into the Application before any test starts a tween or runs a
    // frame.
    void SetUp() override {
        InstallTweens(app);
        go = scene().CreateObject("mover");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.RunFrame(1.0f / 60.0f);
    }
    float X() const { return go->transform()->position().x; }
    Scene& scene() { return app.scene(); }
    Application app;
    GameObject* go = nullptr;
};

// 15 of 30 frames is the halfway point, where ease-out sine has already covered sin(45 degrees),
// about 0.707, of the way: x is near 2.83, not 2. After 29 frames the callback must not have run;
// frame 30 lands on the target, compared exactly, so rounding from the summed frame times may not
// remain in the result.
TEST_F(TweenTest, MoveToPassesTheCurvesMidpointAndArrivesExactlyOnTime) {
    int done = 0;
    float xAtCallback = 0;
    Tween::MoveTo(go, Vec3{4, 2, 0}, 0.5f, {.onComplete = [&] {
                      ++done;
                      xAtCallback = X();
                  }});
    Frames(15);
    EXPECT_NEAR(X(), 4 * std::sin(kPi / 4), 1e-4f) << "ease-out sine is the default";
    Frames(14);
    EXPECT_EQ(done, 0);
    EXPECT_LT(X(), 4);
    Frames(1);
    EXPECT_EQ(go->transform()->position(), (Vec3{4, 2, 0}));
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(xAtCallback, 4) << "the callback sees the final value";
    EXPECT_FALSE(Tween::IsTweening(go));
    // Runs well past the end to show that a finished tween does not call back again.
    Frames(30);
    EXPECT_EQ(done, 1);
}

// The distance is 2 and the speed 4, so the move lasts 0.5 seconds, or 30 frames, after a delay of
// 15. Frame 30 is therefore halfway, at x 2, and frame 45 the end. A tween still in its delay
// already counts as tweening.
TEST_F(TweenTest, AtSpeedTakesDistanceOverSpeedAndStartsAfterItsDelay) {
    go->transform()->SetPosition({1, 0, 0});
    int done = 0;
    Tween::MoveToAtSpeed(go, {3, 0, 0}, 4, {.ease = EaseType::Linear, .delay = 0.25f, .onComplete = [&] { ++done; }});
    Frames(15);
    EXPECT_FLOAT_EQ(X(), 1) << "still waiting";
    EXPECT_TRUE(Tween::IsTweening(go));
    Frames(15);
    EXPECT_NEAR(X(), 2, 1e-4f);
    Frames(15);
    EXPECT_FLOAT_EQ(X(), 3);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, PingPongGoesBackAndForthUntilStopped) {
    int done = 0, cycles = 0;
    Tween::MoveTo(go, Vec3{1, 0, 0}, 0.5f,
                  {.ease = EaseType::Linear,
                   .loop = LoopType::PingPong,
                   .onComplete = [&] { ++done; },
                   .onCycle = [&] { ++cycles; }});
    // Frames add up from row to row: 30, 45, 60, 75 and 90. A leg takes 30 frames, so the turns
    // come at x 1, x 0 and x 1 again, which makes the three onCycle calls counted below.
    struct Step {
        int frames;
        float x;
    } steps[] = {{30, 1}, {15, 0.5f}, {15, 0}, {15, 0.5f}, {15, 1}};
    for (const auto& s : steps) {
        Frames(s.frames);
        EXPECT_NEAR(X(), s.x, 1e-3f);
    }
    EXPECT_EQ(cycles, 3);
    EXPECT_EQ(done, 0) << "a loop never completes";
    EXPECT_TRUE(Tween::IsTweening(go));
    Tween::StopAll(go);
    EXPECT_FALSE(Tween::IsTweening(go));
    float x = X();
    Frames(10);
    EXPECT_FLOAT_EQ(X(), x);
}

TEST_F(TweenTest, StopAllStopsOnlyThatObjectWithoutCallbacks) {
    GameObject* other = scene().CreateObject("other");
    int done = 0;
    Tween::MoveTo(go, Vec3{1, 0, 0}, 0.5f, {.onComplete = [&] { ++done; }});
    Tween::ScaleTo(go, {2, 2, 2}, 0.5f);
    Tween::MoveTo(other, Vec3{1, 0, 0}, 0.5f, {.onComplete = [&] { ++done; }});
    Frames(10);
    Tween::StopAll(go);
    float x = X();
    // 30 more frames are enough for the other object's move to finish, so the single callback
    // counted is its own and the stopped one never reports.
    Frames(30);
    EXPECT_FLOAT_EQ(X(), x);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(other->transform()->position().x, 1);
}

// Covers two ways of losing a tween 3 frames into its 12. The first loses the object it moves; the
// second keeps its object but loses the component named as caller. Both must leave the system's
// list without a callback or an error in the log.
TEST_F(TweenTest, DestroyedObjectsOrCallersTweenIsDroppedSilently) {
    LogCapture log;
    int done = 0;
    GameObject* other = scene().CreateObject("other");
    auto* starter = other->AddComponent<SpriteRenderer>();
    Tween::MoveTo(go, Vec3{1, 0, 0}, 0.2f, {.onComplete = [&] { ++done; }});
    Tween::MoveTo(other, Vec3{1, 0, 0}, 0.2f, {.onComplete = [&] { ++done; }, .caller = starter});
    Frames(3);
    Destroy(go);
    Destroy(starter);
    Frames(30);
    EXPECT_EQ(done, 0);
    EXPECT_LT(other->transform()->position().x, 1) << "the tween stopped with the behaviour that started it";
    EXPECT_EQ(TweenSystem::Of(scene()).count(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(TweenTest, TimeScaleZeroFreezesUnlessUnscaled) {
    GameObject* ui = scene().CreateObject("panel");
    Tween::MoveTo(go, Vec3{1, 0, 0}, 0.5f);
    Tween::MoveTo(ui, Vec3{1, 0, 0}, 0.5f, {.unscaled = true});
    Frames(6);
    float x = X();
    // During these 60 frames the scaled move stands still while the unscaled one runs to its end.
    // The first needs 30 frames of running game time: 6 before the freeze and 24 after it.
    Time::timeScale = 0;
    Frames(60);
    EXPECT_FLOAT_EQ(X(), x);
    EXPECT_FLOAT_EQ(ui->transform()->position().x, 1);
    Time::timeScale = 1;
    Frames(24);
    EXPECT_FLOAT_EQ(X(), 1);
}

// Time spent inactive does not count towards the duration. The move is half done after 15 frames,
// is still at 0.5 after 30 inactive ones, and needs the other 15 to arrive.
TEST_F(TweenTest, InactiveObjectPausesAndResumes) {
    Tween::MoveTo(go, Vec3{1, 0, 0}, 0.5f, {.ease = EaseType::Linear});
    Frames(15);
    go->SetActive(false);
    Frames(30);
    go->SetActive(true);
    EXPECT_NEAR(X(), 0.5f, 1e-4f);
    Frames(15);
    EXPECT_FLOAT_EQ(X(), 1);
}

TEST_F(TweenTest, ANewMoveReplacesTheRunningOneAndCallbackErrorsAreLogged) {
    int first = 0;
    Tween::MoveTo(go, Vec3{-5, 0, 0}, 1, {.onComplete = [&] { ++first; }});
    Frames(5);
    Tween::MoveTo(go, Vec3{2, 0, 0}, 0.25f,
                  {.ease = EaseType::Linear, .onComplete = [] { throw std::runtime_error("candy gone"); }});
    LogCapture log;
    // 60 frames would also cover the 55 the first move had left, so its silent callback shows it
    // was replaced, not just late. The second move reaches x 2 even though its callback throws,
    // and the exception ends up as one logged error instead of escaping from the frame.
    Frames(60);
    EXPECT_FLOAT_EQ(X(), 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "candy gone"), 1);
}

// Colour, value and scale tweens on one object run side by side without replacing each other,
// unlike two moves. AlphaTo leaves the other channels alone, so red stays 1 while alpha goes from
// 1 to 0.
TEST_F(TweenTest, ColorValueAndScaleTweens) {
    auto* r = go->AddComponent<SpriteRenderer>();
    r->color = {1, 0, 0, 1};
    float v = 0;
    Tween::AlphaTo(r, 0, 0.5f, {.ease = EaseType::Linear});
    Tween::ValueTo(go, 10, 20, 0.5f, [&](float x) { v = x; }, {.ease = EaseType::Linear});
    Tween::ScaleTo(go, {0.8f, 0.8f, 0.8f}, 0.5f);
    Frames(15);
    EXPECT_NEAR(r->color.a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(r->color.r, 1);
    EXPECT_NEAR(v, 15, 1e-3f);
    Frames(15);
    EXPECT_EQ(r->color, (Color{1, 0, 0, 0}));
    EXPECT_FLOAT_EQ(v, 20);
    EXPECT_EQ(go->transform()->localScale(), (Vec3{0.8f, 0.8f, 0.8f}));
}

TEST_F(TweenTest, SmoothFollowClosesInWithoutOvershootUntilStopped) {
    GameObject* candy = scene().CreateObject("candy");
    candy->transform()->SetPosition({2, 0, 0});
    auto* hook = candy;  // the bubble follows the candy's current position every frame
    float last = 0;
    bool monotonic = true;
    for (int i = 0; i < 30; ++i) {
        // This form takes a position, not an object, so it has to be called again whenever the
        // target may have moved. Repeated calls update the follow already running; the count of 1
        // below would otherwise be 30.
        Tween::SmoothFollow(go, hook->transform()->position(), 0.08f);
        Frames(1);
        monotonic = monotonic && X() >= last && X() <= 2;
        last = X();
    }
    EXPECT_TRUE(monotonic);
    EXPECT_NEAR(X(), 2, 1e-2f);
    EXPECT_EQ(TweenSystem::Of(scene()).count(), 1u) << "one follow per object, updated each call";
    // Given a transform, one call is enough: the follow reads its position as it goes and so
    // chases the candy to x -1. It does not end on arrival, which is why StopAll is needed before
    // the candy's next move can be ignored.
    Tween::SmoothFollow(go, Ref<Transform>(candy->transform()), 0.08f);
    candy->transform()->SetPosition({-1, 0, 0});
    Frames(60);
    EXPECT_NEAR(X(), -1, 1e-2f);
    Tween::StopAll(go);
    candy->transform()->SetPosition({5, 0, 0});
    Frames(10);
    EXPECT_NEAR(X(), -1, 1e-2f);
}

}  // namespace
}  // namespace snip
