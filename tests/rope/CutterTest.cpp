/*
 * Checks how a RopeCutter turns contacts and mouse swipes into cuts: which contacts count, which
 * caps refuse them, how the cuts of a fast flick are spread over steps, and when the trail shows.
 * Some tests hand contacts over directly, through the Cut helper or OnTriggerEnter2D. Others write
 * mouse input with Mouse and let the frame loop move the cutter. Either way, listeners on
 * onCutRope record the cuts, and the links show them by a disabled hinge or a new parent. Two
 * contacts at one clock value give one cut, so frames must run between contacts that are each
 * meant to cut.
 */
#include "rope/RopeTestScene.h"

namespace snip {
namespace {

using test::RopeScene;

class CutterTest : public RopeScene {
protected:
    void SetUp() override {
        RopeScene::SetUp();
        SetUpScene();
    }
    /// The camera (the design screen shows y from -5 to 5) and the cutter.
    void SetUpScene() {
        // Kept apart from SetUp so that a test that clears the scene between cases can rebuild the
        // camera and cutter without running the base set-up again. With a half height of 5 and a
        // 1080 by 1920 screen, x runs from -2.8125 to 2.8125, so swipe points up to 2.4 are on
        // screen.
        GameObject* cam = scene().CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(Vec3(0, 0, -10));
        cam->AddComponent<Camera>()->orthographicSize = 5;
        Camera::SetScreen({0, 0, 1080, 1920}, 1080, 1920);
        cutter = MakeCutter();
    }
    /// A rope of 11 links hanging from (x, 0).
    Transform* Rope(float x) { return Hang(builder, Anchor({x, 0}), Candy({x, -2}))->transform(); }
    // Reads the hinge, which a cut switches off but leaves on the link. Fetch the link before
    // cutting: a cut moves it out of the rope, so a later Find on the rope would miss it.
    static bool IsCut(Transform* link) { return !link->GetComponent<HingeJoint2D>()->enabled(); }
    /// The mouse as the player holds it, over a world point; `up`: let go this frame.
    void Mouse(bool held, Vec2 world = {}, bool up = false) {
        // Writes the input that the coming frame will read, so the call goes before t.Frames. The
        // conversion goes through Camera::main(), so the scene's camera must exist by then.
        InputState& in = t.app.nextInput();
        in.mouseHeld[0] = held;
        in.mouseUp[0] = up;
        in.mousePosition = Camera::main()->WorldToScreenPoint(Vec3(world));
    }
    Rope2D builder;
    RopeCutter* cutter = nullptr;
};

struct CapCase {
    const char* what;
    bool limitCount, limitPerRope;
    // Links cut in order: rope index and link name; whether each is cut.
    std::vector<std::pair<int, std::string>> contacts;
    // Runs parallel to contacts: cut[k] is the answer expected for contacts[k], so both lists need
    // the same length.
    std::vector<bool> cut;
};

TEST_F(CutterTest, LevelAndRopeCapsRefuseCutsBeyondThem) {
    // The rope cap case works upwards from the candy's end. A cut leaves the links above it in the
    // original holder, so after "chain 9" goes, links 1 to 8 are still there, and after "chain 6"
    // links 1 to 5. That is why "chain 3" can still be found for the refused third contact.
    const CapCase cases[] = {
        {"level cap of 5: the sixth is refused", true, false,
         {{0, "chain 5"}, {1, "chain 5"}, {2, "chain 5"}, {3, "chain 5"}, {4, "chain 5"}, {5, "chain 5"}},
         {true, true, true, true, true, false}},
        {"no caps", false, false,
         {{0, "chain 5"}, {1, "chain 5"}, {2, "chain 5"}, {3, "chain 5"}, {4, "chain 5"}, {5, "chain 5"}},
         {true, true, true, true, true, true}},
        {"rope cap of 2: the third on one rope is refused", false, true,
         {{0, "chain 9"}, {0, "chain 6"}, {0, "chain 3"}, {1, "chain 3"}},
         {true, true, false, true}},
    };
    for (const CapCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing also destroys the cutter, hence the new one. The static flag outlives the scene
        // and has to be reset by hand, or the first cut of the next case would make no holder for
        // broken links. The camera is not rebuilt because this test uses no mouse input.
        scene().Clear();
        UseLineRenderer::brokenChainsHolderCreated = false;
        cutter = MakeCutter();
        cutter->limitCutCount = c.limitCount;
        cutter->limitCutPerObject = c.limitPerRope;
        std::vector<Transform*> ropes;
        for (int i = 0; i < 6; ++i) ropes.push_back(Rope(i * 0.7f));
        int heard = 0;
        cutter->onCutRope.Add([&](Transform*) { ++heard; });
        t.Frames(1);
        int expected = 0;
        for (size_t k = 0; k < c.contacts.size(); ++k) {
            auto [rope, name] = c.contacts[k];
            Transform* link = ropes[static_cast<size_t>(rope)]->Find(name);
            Cut(cutter, ropes[static_cast<size_t>(rope)], name);
            EXPECT_EQ(IsCut(link), c.cut[k]) << "contact " << k + 1;
            // Example: the third contact of the rope cap case is refused, yet lastCutTime moves to
            // now. The sixth contact of the level cap case leaves it at the fifth cut, one frame
            // back.
            if (c.cut[k] || c.limitPerRope)
                EXPECT_FLOAT_EQ(cutter->lastCutTime, Time::time) << "cut, or refused by the rope cap: the time moves";
            else
                EXPECT_LT(cutter->lastCutTime, Time::time) << "the level cap refuses silently";
            expected += c.cut[k];
            // Moves the clock on. Without it the next contact would share this one's time and be
            // held back by the one-cut-per-step rule instead of being judged by the caps.
            t.Frames(1);
        }
        EXPECT_EQ(heard, expected);
    }
}

TEST_F(CutterTest, ListenersHearTheRopeBeforeItIsTakenApart) {
    Transform* rope = Rope(0);
    t.Frames(1);
    std::vector<std::string> order;
    cutter->onCutRope.Add([&](Transform* holder) {
        EXPECT_EQ(holder, rope);
        // These checks run inside the callback, the one moment when the cut is decided but the
        // rope is still whole. After Cut returns, the same rope has 3 links.
        EXPECT_EQ(holder->childCount(), 11) << "not split yet";
        EXPECT_TRUE(holder->Find("chain 4")->GetComponent<HingeJoint2D>()->enabled());
        order.push_back("first");
    });
    cutter->onCutRope.Add([&](Transform*) { order.push_back("second"); });
    Cut(cutter, rope, "chain 4");
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    Transform* link = scene().Find(UseLineRenderer::kBrokenHolderName)->transform()->Find("chain 4");
    EXPECT_TRUE(link->GetComponent<Collider2D>()->isTrigger);
    EXPECT_FALSE(link->GetComponent<Renderer>()->enabled());
    EXPECT_EQ(rope->childCount(), 3);
}

TEST_F(CutterTest, OnlyHingedChildLinksOfASwipeAreCutOncePerStep) {
    Transform* a = Rope(0);
    Transform* b = Rope(1);
    t.Frames(1);
    int heard = 0;
    cutter->onCutRope.Add([&](Transform*) { ++heard; });

    // Four contacts that must be ignored, each failing one condition while cutting is set by hand:
    // no parent, no hinge, a collider that is a trigger, and last a good link with cutting off.
    // The trigger rule matters because a cut link's collider becomes a trigger, so the blade
    // cannot cut it again.
    GameObject* loose = scene().CreateObject("loose");
    loose->SetTag("Rope2D");
    loose->AddComponent<HingeJoint2D>();
    cutter->cutting = true;
    cutter->OnTriggerEnter2D(*loose->AddComponent<CircleCollider2D>());
    GameObject* bare = scene().CreateObject("bare", a);
    bare->SetTag("Rope2D");
    cutter->OnTriggerEnter2D(*bare->AddComponent<CircleCollider2D>());
    auto* link = a->Find("chain 2")->GetComponent<CircleCollider2D>();
    link->isTrigger = true;
    cutter->OnTriggerEnter2D(*link);
    link->isTrigger = false;
    cutter->cutting = false;
    cutter->OnTriggerEnter2D(*link);
    EXPECT_EQ(heard, 0) << "no parent, no hinge, a trigger, no swipe: never cut";

    Transform* first = a->Find("chain 6");
    Transform* second = b->Find("chain 6");
    Cut(cutter, a, "chain 6");
    Cut(cutter, b, "chain 6");
    EXPECT_EQ(heard, 1) << "two contacts at one clock value give one cut";
    EXPECT_TRUE(IsCut(first));
    EXPECT_FALSE(IsCut(second));
    // No new contact is made here. The contact on the second rope was kept, and the next step
    // carries it out.
    t.Frames(1);
    EXPECT_EQ(heard, 2) << "the other rope waits for the next step";
    EXPECT_TRUE(IsCut(second));
}

TEST_F(CutterTest, TrailShowsFromTheTwentiethOfASecondAndASliderBlocksTheMouse) {
    Mouse(false);
    t.Frames(2);
    EXPECT_FLOAT_EQ(cutter->trailRendTime, 0.3f);
    EXPECT_FLOAT_EQ(cutter->trailRend->time, 0) << "no swipe: no trail";
    Mouse(true, {1, 2});
    // Two frames of 1/60 s give 0.033 s, under the 0.05 s threshold, and two more give 0.067 s,
    // over it. Frame three would land on the threshold itself, where rounding could decide the
    // result.
    t.Frames(2);
    EXPECT_TRUE(cutter->cutting);
    EXPECT_NEAR(cutter->transform()->position().x, 1, 1e-4f);
    EXPECT_NEAR(cutter->transform()->position().y, 2, 1e-4f);
    EXPECT_FLOAT_EQ(cutter->transform()->position().z, -1);
    EXPECT_FLOAT_EQ(cutter->trailRend->time, 0) << "0.033 s into the swipe";
    t.Frames(2);
    EXPECT_FLOAT_EQ(cutter->trailRend->time, 0.3f) << "0.067 s into the swipe";

    // Ends the running swipe first, so that the slider is tested against a new press.
    Mouse(false);
    t.Frames(1);
    GameState::usingSlider = true;
    Mouse(true, {-1, -1});
    t.Frames(5);
    EXPECT_FALSE(cutter->cutting);
    EXPECT_FLOAT_EQ(cutter->trailRend->time, 0);
    EXPECT_NEAR(cutter->transform()->position().x, 1, 1e-4f) << "the cutter stays where it was";
}

TEST_F(CutterTest, ASwipeAcrossARopeCutsItUnlessTheCutterIsDisabled) {
    Transform* rope = Rope(0);
    t.Frames(2);
    int heard = 0;
    cutter->onCutRope.Add([&](Transform*) { ++heard; });
    auto swipe = [&] {
        // The rope hangs at x = 0 with links 0.2 apart, so the sixth lies at y = -1, right on the
        // blade's path. Steps of 0.1 bring the blade to it gradually.
        for (float x = -1; x <= 1; x += 0.1f) {
            Mouse(true, {x, -1.0f});
            t.Frames(1);
        }
        Mouse(false);
        t.Frames(1);
    };
    cutter->Disable(0.2f);
    EXPECT_FALSE(cutter->GetComponent<Collider2D>()->enabled());
    for (int i = 0; i < 5; ++i) {  // 0.1 s across the rope while the collider is off
        Mouse(true, {-0.25f + 0.1f * i, -1.1f});
        t.Frames(1);
    }
    EXPECT_EQ(heard, 0);
    Mouse(false);
    // Together with the five frames above this makes 15 frames, or 0.25 s, which is past the 0.2 s
    // of Disable.
    t.Frames(10);
    EXPECT_TRUE(cutter->GetComponent<Collider2D>()->enabled()) << "back on after 0.2 s";
    swipe();
    EXPECT_EQ(heard, 1) << "one swipe, one cut";
    EXPECT_EQ(rope->childCount(), 5) << "cut at the link under the swipe, chain 6 at y = -1";
}

struct FlickCase {
    const char* what;
    std::vector<Vec2> held;  // one point per frame with the button down
    Vec2 release;            // where the button goes up
    std::vector<int> order;  // ropes cut, in order (index into x = 0, 0.7, 1.4)
};

TEST_F(CutterTest, AFlickCutsEveryRopeItCrossedInOrderOnePerStep) {
    // The ropes hang at x = 0, 0.7 and 1.4, and each stretch between two mouse points is tested
    // against them. In the bend case 0.35 to 1.9 crosses ropes 1 and 2, and the way back to 1.05
    // crosses rope 2 again, which adds no second cut.
    const FlickCase cases[] = {
        {"left to right in one frame", {{-1, -1}, {2.4f, -1}}, {2.4f, -1}, {0, 1, 2}},
        {"right to left in one frame", {{2.4f, -1.2f}, {-1, -1.2f}}, {-1, -1.2f}, {2, 1, 0}},
        {"a bend: two ropes one way, back over one of them", {{0.35f, -1}, {1.9f, -1}, {1.05f, -0.8f}}, {1.05f, -0.8f},
         {1, 2}},
        {"the stretch to where the button goes up counts", {{-1, -1}}, {0.35f, -1}, {0}},
        {"a press on the far side of the last swipe's end crosses nothing", {{2.4f, -1}, {2.4f, -1}}, {2.4f, -1}, {}},
    };
    for (const FlickCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Transform*> ropes{Rope(0), Rope(0.7f), Rope(1.4f)};
        // Leaves the cutter at x = -1, left of all the ropes. A press at 2.4 then shows whether
        // the jump from the old end to the new press is wrongly taken as part of the swipe.
        Mouse(true, {-1, -1});  // the last swipe ended on the left
        t.Frames(1);
        Mouse(false, {-1, -1}, true);
        t.Frames(2);
        std::vector<int> order;
        std::vector<float> times;
        cutter->onCutRope.Add([&](Transform* rope) {
            // A rope that is not in the list would give index 3, which matches no expected order.
            order.push_back(static_cast<int>(std::find(ropes.begin(), ropes.end(), rope) - ropes.begin()));
            times.push_back(Time::fixedTime);
        });
        for (Vec2 p : c.held) {
            Mouse(true, p);
            t.Frames(1);
        }
        Mouse(false, c.release, true);
        // The cuts are carried out one per step, so up to three steps must pass before the order
        // is complete.
        t.Frames(6);
        EXPECT_EQ(order, c.order);
        for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 1.0f / 60, 1e-4f) << "one per step";
        for (size_t k = 0; k < ropes.size(); ++k) {
            if (std::find(c.order.begin(), c.order.end(), static_cast<int>(k)) == c.order.end()) {
                EXPECT_EQ(ropes[k]->childCount(), 11) << "rope " << k << " untouched";
            }
        }

        // Destroys the cutter, and with it the listener that refers to this round's local vectors,
        // before they go out of scope.
        scene().Clear();
        UseLineRenderer::brokenChainsHolderCreated = false;
        SetUpScene();
    }
}

// Links with small circles leave gaps on the rope's line. A flick through such a gap
// still crosses the rope and cuts it; the tether that held the rope's last link to the
// anchor lets go with it.
TEST_F(CutterTest, AFlickBetweenTwoLinksCutsTheRopeAndItsTetherLetsGo) {
    chain = LinkTemplate("SmallLink", 0.04f);
    Transform* rope = Rope(0);
    // Looks at links alone, by their tag, so the distance cap that sits on the candy is not
    // counted.
    auto tethers = [&] {
        int on = 0;
        for (GameObject* link : scene().FindAllWithTag("Rope2D"))
            if (auto* tether = link->GetComponent<DistanceJoint2D>(); tether && tether->enabled()) ++on;
        return on;
    };
    ASSERT_EQ(tethers(), 1) << "the last link is tethered";
    int heard = 0;
    cutter->onCutRope.Add([&](Transform*) { ++heard; });
    t.Frames(2);
    const float y4 = rope->GetChild(4)->position().y, y5 = rope->GetChild(5)->position().y;
    // The centres must be more than 0.13 apart: 0.08 for the two radii plus 0.05 of free space.
    // Otherwise the flick could touch a circle and the test would not prove that crossing the line
    // is enough.
    ASSERT_GT(y4 - y5, 2 * 0.04f + 0.05f) << "a gap between the two circles";
    const float y = (y4 + y5) / 2;
    // From x -1 to 1.4 in one frame: the blade's own circle never comes near the rope.
    Mouse(true, {-1, y});
    t.Frames(1);
    Mouse(true, {1.4f, y});
    t.Frames(1);
    Mouse(false, {1.4f, y}, true);
    t.Frames(2);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(tethers(), 0);
}

}  // namespace
}  // namespace snip
