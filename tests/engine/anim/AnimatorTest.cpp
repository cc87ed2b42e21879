/*
 * Runs an animator through whole application frames and checks which state it is in, how far the
 * clip has played and what it writes to the star, its child and the child's sprite. The fixture
 * builds a live star with a Glow child and hands it a controller parsed from JSON; the tests then
 * set parameters, run frames of a sixtieth of a second and read the result, so a clip length turns
 * into an exact frame count. Controllers are defined under a name, which lets scene data refer to
 * the same one later. The final test goes through the scene loader, with good and bad controllers.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteRenderer.h"

namespace snip {
namespace {

// A star that pops in on "show", settles, and goes sad from any state when "count" drops below 1.
const char* kStar = R"({
  "parameters": {"show": "trigger", "count": {"type": "int", "default": 3}},
  "defaultState": "Hidden",
  "states": [
    {"name": "Hidden", "tracks": [{"property": "scale", "keys": [[0, 0]]},
                                  {"path": "Glow", "property": "active", "keys": [[0, false]]}]},
    {"name": "Show", "length": 0.5,
     "tracks": [{"property": "scale", "keys": [[0, [0, 0]], [0.5, [1, 1]]]},
                {"path": "Glow", "property": "active", "keys": [[0, true]]},
                {"path": "Glow", "property": "alpha", "keys": [[0, 0], [0.5, 1]]}]},
    {"name": "Shown", "length": 1, "loop": true,
     "tracks": [{"property": "positionOffset", "keys": [[0, [0, 0]], [0.5, [0, 0.2]], [1, [0, 0]]]}]},
    {"name": "Sad", "length": 0.25}
  ],
  "transitions": [
    {"from": "Hidden", "to": "Show", "trigger": "show"},
    {"from": "Show", "to": "Shown", "exitTime": 1},
    {"from": "*", "to": "Sad", "conditions": [{"param": "count", "op": "<", "value": 1}]},
    {"from": "Sad", "to": "Hidden", "exitTime": 1}
  ]
})";

// Runs a callback in Update, to set parameters where game code does.
class UpdateHook : public Behaviour {
    SNIP_COMPONENT(UpdateHook)
public:
    // May be empty: Update checks it first, so a test can add the hook, run frames and fill in the
    // callback later.
    std::function<void()> fn;
    void Update() override {
        if (fn) fn();
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes(Registry::Get());
        RegisterAnimTypes(Registry::Get());
        star = scene().CreateObject("Star");
        // The controller's tracks reach this child by the path "Glow", so both its name and its
        // parent matter, and its alpha track needs the sprite added below.
        glow = scene().CreateObject("Glow", star->transform());
        glow->AddComponent<SpriteRenderer>();
        anim = star->AddComponent<Animator>();
        // The star is already live here, so SetController itself has to enter the default state
        // and write its pose; the first test checks that without running a frame.
        anim->SetController(AnimatorControllers::Define("star", Json::parse(kStar)));
    }
    // At 1/60 s a frame, the 0.5 s Show clip takes 30 frames, the 0.25 s Sad clip 15 and one loop
    // of Shown 60.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.RunFrame(1.0f / 60.0f);
    }
    Scene& scene() { return app.scene(); }
    Application app;
    GameObject* star = nullptr;
    GameObject* glow = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithItsPose) {
    EXPECT_EQ(anim->GetCurrentStateName(), "Hidden");
    EXPECT_EQ(star->transform()->localScale(), (Vec3{0, 0, 0}));
    EXPECT_FALSE(glow->activeSelf());
    // Hidden gives no length and its keys all sit at time 0, so its clip has length 0.
    EXPECT_FLOAT_EQ(anim->GetCurrentClipLength(), 0);
}

// The frame that enters Show also advances it: 1 + 14 frames are 15/60 s, half of the 0.5 s clip.
// After 14 more, 29 frames have played and Show still holds; the 30th reaches exit time 1 and
// moves on to Shown.
TEST_F(AnimatorTest, TriggerSetInUpdateIsTakenThatFrameAndExitTimeEndsTheClipExactly) {
    auto* hook = star->AddComponent<UpdateHook>();
    Frames(1);
    // Setting the trigger from Update shows that transitions are evaluated later in the same
    // frame, since one frame is enough to be in Show.
    hook->fn = [&] {
        anim->SetTrigger("show");
        hook->fn = nullptr;
    };
    Frames(1);
    EXPECT_TRUE(anim->IsInState("Show"));
    EXPECT_FALSE(anim->IsTriggerSet("show")) << "the transition used the trigger";
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_FLOAT_EQ(anim->GetCurrentClipLength(), 0.5f);
    Frames(14);  // a quarter second into the clip: half way
    EXPECT_NEAR(star->transform()->localScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(glow->GetComponent<SpriteRenderer>()->color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(anim->GetCurrentStateNormalizedTime(), 0.5f, 1e-4f);
    Frames(14);
    EXPECT_EQ(anim->GetCurrentStateName(), "Show");
    Frames(1);  // 30 frames: the clip has played its half second
    EXPECT_EQ(anim->GetCurrentStateName(), "Shown");
    // Shown has no scale track, so a last pose of Show that fell short of its final key would stay
    // on the star.
    EXPECT_EQ(star->transform()->localScale(), (Vec3{1, 1, 0})) << "the exit pose, not a frame short of it";
    Frames(30);  // half a loop of "Shown": the bob is at its top, relative to where the star stands
    EXPECT_NEAR(star->transform()->localPosition().y, 0.2f, 1e-3f);
    EXPECT_NEAR(anim->GetCurrentStateNormalizedTime(), 0.5f, 1e-3f);
    Frames(60);
    EXPECT_EQ(anim->GetCurrentStateName(), "Shown") << "a looping state stays";
    // Normalized time keeps counting past 1 in a loop: 90 frames of the 1 s clip read 1.5, not
    // 0.5.
    EXPECT_NEAR(anim->GetCurrentStateNormalizedTime(), 1.5f, 1e-3f);
}

TEST_F(AnimatorTest, AnyStateTransitionOnACondition) {
    anim->SetTrigger("show");
    // 30 of these frames play Show, the rest fall in Shown. The count starts at its default of 3,
    // so the any-state condition (below 1) does not hold yet.
    Frames(40);
    ASSERT_EQ(anim->GetCurrentStateName(), "Shown");
    anim->SetInteger("count", 0);
    Frames(1);
    EXPECT_EQ(anim->GetCurrentStateName(), "Sad");
    Frames(5);
    EXPECT_EQ(anim->GetCurrentStateName(), "Sad") << "an any-state transition does not restart its own state";
    // Six frames of Sad are 0.1 s of 0.25 s, or 0.4. If the still true condition restarted Sad
    // each frame, the time would stay near its start.
    EXPECT_GT(anim->GetCurrentStateNormalizedTime(), 0.3f);
    // The count must rise again before Sad ends, or the any-state transition would take the star
    // from Hidden straight back to Sad.
    anim->SetInteger("count", 2);
    Frames(15);  // Sad lasts a quarter second, then back to Hidden
    EXPECT_EQ(anim->GetCurrentStateName(), "Hidden");
}

TEST_F(AnimatorTest, PlaybackSpeedScalesTheClip) {
    struct Case {
        float speed;
        int frames;
        const char* state;
    } cases[] = {{0, 120, "Show"}, {1, 29, "Show"}, {1, 30, "Shown"}, {2, 14, "Show"}, {2, 15, "Shown"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", " << c.frames << " frames");
        // The rows share one animator, so each starts again from Hidden, where the trigger leads
        // into a fresh Show.
        anim->Play("Hidden");
        anim->speed = c.speed;
        anim->SetTrigger("show");
        Frames(c.frames);
        EXPECT_EQ(anim->GetCurrentStateName(), c.state);
    }
}

TEST_F(AnimatorTest, UnscaledModeRunsWhileTheGameIsPaused) {
    GameObject* dialog = scene().CreateObject("Dialog");
    auto* unscaled = dialog->AddComponent<Animator>();
    unscaled->SetController(AnimatorControllers::Define("star", Json::parse(kStar)));
    unscaled->updateMode = AnimatorUpdateMode::UnscaledTime;
    Time::timeScale = 0;
    // Both triggers are used even at time scale 0; what differs is the clip time. The scaled
    // animator stays at 0 in Show, while the unscaled one plays its 30 frames and is 15 frames
    // into Shown after 45.
    anim->SetTrigger("show");
    unscaled->SetTrigger("show");
    Frames(45);
    EXPECT_EQ(anim->GetCurrentStateName(), "Show") << "scaled time stands still";
    EXPECT_FLOAT_EQ(anim->GetCurrentStateNormalizedTime(), 0);
    EXPECT_EQ(unscaled->GetCurrentStateName(), "Shown");
}

TEST_F(AnimatorTest, UnusedTriggerStaysSetUntilUsedOrReset) {
    // No transition out of Shown uses "show", so the trigger waits there. Play changes the state
    // but leaves the trigger set, and the next frame in Hidden uses it.
    anim->Play("Shown");
    anim->SetTrigger("show");
    Frames(10);
    EXPECT_TRUE(anim->IsTriggerSet("show"));
    anim->Play("Hidden");
    Frames(1);
    EXPECT_EQ(anim->GetCurrentStateName(), "Show");
    anim->Play("Hidden");
    anim->SetTrigger("show");
    anim->ResetTrigger("show");
    Frames(1);
    EXPECT_EQ(anim->GetCurrentStateName(), "Hidden");

    LogCapture log;
    // A name the controller does not declare gives a warning, and the second call with the same
    // name adds none.
    anim->SetTrigger("shwo");
    anim->SetTrigger("shwo");
    EXPECT_EQ(log.Count(LogLevel::Warning, "shwo"), 1);
}

TEST_F(AnimatorTest, DeactivatingGoesBackToTheDefaultState) {
    anim->SetTrigger("show");
    Frames(40);
    ASSERT_EQ(anim->GetCurrentStateName(), "Shown");
    // No frame runs after this, so the return to Hidden and its zero scale must come from the two
    // SetActive calls themselves.
    star->SetActive(false);
    star->SetActive(true);
    EXPECT_EQ(anim->GetCurrentStateName(), "Hidden");
    EXPECT_EQ(anim->GetInteger("count"), 3);
    EXPECT_EQ(star->transform()->localScale(), (Vec3{0, 0, 0}));
}

TEST_F(AnimatorTest, LoadsFromSceneDataAndReportsBadControllersWithTheirPath) {
    Json doc = Json::parse(R"({"objects": [{"name": "Fader", "components": [
        {"type": "Animator", "updateMode": "UnscaledTime", "controller": {
            "parameters": {"fade_out": "trigger"},
            "states": [{"name": "Idle"}, {"name": "ScreenFader_Out", "length": 0.37}],
            "transitions": [{"from": "Idle", "to": "ScreenFader_Out", "trigger": "fade_out"}]}},
        {"type": "Animator", "controllerName": "star"}]}]})");
    // The first animator names no default state and so starts in the first one listed, Idle. The
    // second finds its controller by the name "star", which SetUp has defined.
    for (GameObject* root : SceneLoader::BuildScene(scene(), doc, "scenes/Fade.json")) scene().Activate(root);
    auto anims = scene().Find("Fader")->GetComponents<Animator>();
    ASSERT_EQ(anims.size(), 2u);
    EXPECT_EQ(anims[0]->updateMode, AnimatorUpdateMode::UnscaledTime);
    EXPECT_EQ(anims[0]->GetCurrentStateName(), "Idle");
    anims[0]->SetTrigger("fade_out");
    Frames(1);
    EXPECT_EQ(anims[0]->GetCurrentStateName(), "ScreenFader_Out");
    EXPECT_EQ(anims[1]->GetCurrentStateName(), "Hidden");

    Json bad = Json::parse(R"({"objects": [{"name": "X", "components": [{"type": "Animator", "controller": {
        "states": [{"name": "Idle"}], "transitions": [{"from": "Idle", "to": "Gone", "exitTime": 1}]}}]}]})");
    try {
        SceneLoader::BuildScene(scene(), bad, "scenes/Bad.json");
        FAIL() << "a transition to a missing state must not load";
    } catch (const LoadError& e) {
        // The message leads to the faulty field itself: the file, then the path through objects,
        // components and transitions down to "to", and also the state name that was not found.
        EXPECT_NE(std::string(e.what()).find("scenes/Bad.json: at /objects/0/components/0/controller/transitions/0/to"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("\"Gone\""), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace snip
