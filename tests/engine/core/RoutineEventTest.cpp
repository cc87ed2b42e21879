/*
 * Drives coroutines on a component frame by frame through a TestApp and checks when they resume,
 * stop or are refused, then checks an Event whose listener list changes while it is being raised.
 * Steps pushes a number before and after each wait, so the vector shows how far a routine has
 * come. StartRoutine runs it to its first wait, and Frames carries it on. The frame counts rest on
 * 60 frames making one second of game time.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "support/TestApp.h"

namespace snip {
namespace {

class Owner : public Behaviour {
    SNIP_COMPONENT(Owner)
};

// The coroutine keeps a reference to the caller's vector across its waits, so the vector must
// outlive the routine.
Routine Steps(std::vector<int>& out, float wait) {
    out.push_back(1);
    co_await WaitSeconds{wait};
    out.push_back(2);
    co_await NextFrame{};
    out.push_back(3);
}

TEST(RoutineTest, RunsToFirstWaitAtOnceThenAfterScaledTime) {
    test::TestApp t;
    auto* o = t.scene().CreateObject("o")->AddComponent<Owner>();
    std::vector<int> out;
    o->StartRoutine(Steps(out, 1.0f));
    EXPECT_EQ(out, std::vector<int>{1});
    t.Frames(59);
    EXPECT_EQ(out, std::vector<int>{1});
    t.Frames(1);  // exactly 1 s of game time
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
    t.Frames(1);
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(t.scene().routineCount(), 0u);
}

TEST(RoutineTest, StandsStillAtTimeScaleZero) {
    test::TestApp t;
    auto* o = t.scene().CreateObject("o")->AddComponent<Owner>();
    std::vector<int> out;
    o->StartRoutine(Steps(out, 0.5f));
    // The first step has already run by now; 300 frames would be 5 s at normal scale, ten times
    // the wait.
    Time::timeScale = 0;
    t.Frames(300);
    EXPECT_EQ(out, std::vector<int>{1});
    Time::timeScale = 1;
    // 30 frames at 1/60 s make up the 0.5 s. The 3 is still missing because NextFrame needs one
    // more frame.
    t.Frames(30);
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
}

TEST(RoutineTest, DroppedWithOwnerAndRefusedWhenInactive) {
    test::TestApp t;
    struct Case {
        const char* what;
        std::function<void(GameObject*)> end;
    };
    std::vector<Case> cases = {
        {"destroyed", [](GameObject* g) { Destroy(g); }},
        {"deactivated", [](GameObject* g) { g->SetActive(false); }},
    };
    for (auto& c : cases) {
        GameObject* go = t.scene().CreateObject("o");
        Ref<GameObject> ref(go);
        auto* o = go->AddComponent<Owner>();
        std::vector<int> out;
        o->StartRoutine(Steps(out, 0.1f));
        c.end(go);
        // 20 frames are about 0.33 s, so a routine that was still alive would be past its 0.1 s
        // wait and have pushed 2.
        t.Frames(20);
        EXPECT_EQ(out, std::vector<int>{1}) << c.what;
        // The Ref turns null once the object is destroyed, while the raw pointer go would dangle;
        // only the deactivated case goes on.
        if (ref) {
            go->SetActive(true);
            t.Frames(20);
            EXPECT_EQ(out, std::vector<int>{1}) << "a dropped routine does not come back";
            go->SetActive(false);
            LogCapture log;
            // Calling Steps only creates the coroutine. Had its body started, a second 1 would be
            // in the vector; the id 0 stands for a refused start.
            EXPECT_EQ(o->StartRoutine(Steps(out, 0.1f)), 0u);
            EXPECT_EQ(log.Count(LogLevel::Warning, "inactive"), 1);
            EXPECT_EQ(out, std::vector<int>{1}) << "a refused routine does not run at all";
        }
    }
}

TEST(RoutineTest, NestedRoutineAndErrorInsideRoutine) {
    test::TestApp t;
    auto* o = t.scene().CreateObject("Sparky")->AddComponent<Owner>();
    std::vector<int> out;
    // The vector comes in as a parameter because a coroutine stores its parameters in its own
    // frame, while captures stay in the lambda object.
    auto outer = [](std::vector<int>& v) -> Routine {
        co_await Steps(v, 0.1f);
        v.push_back(4);
        co_await NextFrame{};
        throw std::runtime_error("fizzle");
    };
    o->StartRoutine(outer(out));
    // Capturing after the start is early enough: the throw lies behind several waits and is
    // reached only inside Frames.
    LogCapture log;
    t.Frames(20);
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(log.Count(LogLevel::Error, "Owner.routine on 'Sparky': fizzle"), 1) << log.Dump();
}

TEST(EventTest, ListenersRemovedOrAddedWhileRaised) {
    Event<int> e;
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference and reads the id that is
    // filled in below.
    Event<int>::Id second = 0;
    e.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        e.Remove(second);                                       // removed later in this raise: not called
        e.Add([&](int w) { calls.push_back("late " + std::to_string(w)); });  // waits for the next raise
    });
    second = e.Add([&](int) { calls.push_back("second"); });
    // Only the address of this variable serves as the key; its value plays no part.
    int key = 0;
    e.Add([&](int) { calls.push_back("keyed"); e.RemoveKey(&key); }, &key);
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "keyed"}));
    calls.clear();
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
    // The first listener adds a late one in each raise, so two raises leave it and two late ones;
    // the late one from the second raise has not run yet.
    EXPECT_EQ(e.size(), 3u);
}

}  // namespace
}  // namespace snip
