/*
 * Schedules callbacks on a bare component and steps frames to see when they run and in what order.
 * Delays count game time at 60 frames a second, so time scale 0 holds them, and a destroyed owner
 * takes its tasks along.
 */
#include <gtest/gtest.h>

#include "framework/Timer.h"
#include "support/TestApp.h"

namespace snip {
namespace {

// An empty component, there to own tasks.
class TimerOwner : public Behaviour {
    SNIP_COMPONENT(TimerOwner)
};

class TimerTest : public ::testing::Test {
protected:
    TimerOwner* Make(const char* name) { return t.scene().CreateObject(name)->AddComponent<TimerOwner>(); }
    test::TestApp t;
};

TEST_F(TimerTest, ZeroDelayRunsNextFrameAndTasksRunIndependently) {
    TimerOwner* o = Make("o");
    std::vector<std::string> ran;
    Timer::Schedule(o, 0, [&] { ran.push_back("zero"); });
    Timer::Schedule(o, 0.5f, [&] { ran.push_back("half"); });
    // The two parts form one task and run in the order they were added.
    Timer::Task both = [&] { ran.push_back("a"); };
    both += [&] { ran.push_back("b"); };
    Timer::Schedule(o, 0.25f, both);
    EXPECT_TRUE(ran.empty()) << "a task never runs inside Schedule";
    t.Frames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"zero"});
    // 30 frames in all make 0.5 s. The 0.25 s task comes due earlier, so a and b precede half
    // although scheduled after it.
    t.Frames(29);
    EXPECT_EQ(ran, (std::vector<std::string>{"zero", "a", "b", "half"}));
}

TEST_F(TimerTest, DroppedWithOwnerAndHeldByPause) {
    TimerOwner* a = Make("a");
    TimerOwner* b = Make("b");
    int ranA = 0, ranB = 0;
    Timer::Schedule(a, 0.1f, [&] { ++ranA; });
    Timer::Schedule(b, 0.3f, [&] { ++ranB; });
    // behaviour holds the owner passed last.
    EXPECT_EQ(Timer::behaviour.get(), b);
    Destroy(a->gameObject());
    Time::timeScale = 0;
    t.Frames(600);
    EXPECT_EQ(ranB, 0) << "time scale 0 holds the task";
    Time::timeScale = 1;
    // 0.3 s is 18 frames: 17 are too few, and the next one runs the task.
    t.Frames(17);
    EXPECT_EQ(ranB, 0);
    t.Frames(1);
    EXPECT_EQ(ranB, 1) << "0.3 s of game time after the pause ended";
    EXPECT_EQ(ranA, 0) << "the destroyed owner's task never runs";
    EXPECT_THROW(Timer::Schedule(nullptr, 1, [] {}), NullReferenceError);
}

}  // namespace
}  // namespace snip
