/*
 * Drives coroutines by polling. Each co_await passes through an await_transform overload that
 * records in the promise what to wait for, then suspends. Begin makes the first resume; after
 * that, each Step checks the recorded wait and resumes the body once it has passed. An awaited
 * routine becomes a child that is stepped through its parent, and exceptions stored in a promise
 * are rethrown to whoever resumed it.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"
#include "engine/core/TimeClock.h"

namespace snip {

// Waits compare against a double clock so that 60 frames of 1/60 s reach 1 s exactly.
namespace {
constexpr double kEps = 1e-6;
}

coro::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = Wait::Seconds;
    until = TimeClock::scaled + w.seconds;
    waitFrame = Time::frameCount;
    return {};
}
coro::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = Wait::RealSeconds;
    until = TimeClock::unscaled + w.seconds;
    waitFrame = Time::frameCount;
    return {};
}
coro::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    waitFrame = Time::frameCount;
    return {};
}
coro::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = Wait::Until;
    predicate = std::move(w.predicate);
    waitFrame = Time::frameCount;
    return {};
}
coro::suspend_always Routine::promise_type::await_transform(Routine&& r) {
    wait = Wait::Child;
    child = std::exchange(r.h_, {});
    waitFrame = Time::frameCount;
    // The child runs to its first wait at once, like a routine that is started.
    if (child) {
        // An error before the child's first wait is rethrown here, inside the parent's body, so
        // the parent can catch it around its co_await.
        child.resume();
        if (child.promise().error) {
            auto e = child.promise().error;
            child.destroy();
            child = {};
            std::rethrow_exception(e);
        }
    }
    return {};
}

bool Routine::Ready(promise_type& p) {
    using W = promise_type::Wait;
    switch (p.wait) {
        case W::None: return true;
        // The frame test makes even WaitSeconds{0} last a frame: begun in frame 10, it resumes in
        // frame 11 at the earliest.
        case W::Seconds: return Time::frameCount > p.waitFrame && TimeClock::scaled + kEps >= p.until;
        case W::RealSeconds: return Time::frameCount > p.waitFrame && TimeClock::unscaled + kEps >= p.until;
        case W::Frame: return Time::frameCount > p.waitFrame;
        // An empty predicate counts as true, so the wait ends on the next frame.
        case W::Until: return Time::frameCount > p.waitFrame && (!p.predicate || p.predicate());
        case W::Child: return true;
    }
    return true;
}

bool Routine::StepHandle(Handle h) {
    auto& p = h.promise();
    // Resuming a finished coroutine is undefined behaviour, so this test must precede the resume
    // below.
    if (h.done()) return true;
    if (p.wait == promise_type::Wait::Child) {
        if (p.child && !p.child.done()) {
            // When the child finishes in this step, the parent goes on in the same step without
            // losing a frame.
            bool childDone = StepHandle(p.child);
            if (!childDone) return false;
        }
        if (p.child) {
            auto e = p.child.promise().error;
            p.child.destroy();
            p.child = {};
            if (e) std::rethrow_exception(e);
        }
    } else if (!Ready(p)) {
        return false;
    }
    // Cleared before resuming, because the body records its next wait during resume. The promise
    // can still be read afterwards, since final_suspend keeps the frame alive.
    p.wait = promise_type::Wait::None;
    h.resume();
    if (p.error) {
        auto e = p.error;
        p.error = nullptr;
        std::rethrow_exception(e);
    }
    return h.done();
}

bool Routine::Begin() {
    if (!h_) return true;
    h_.resume();
    auto& p = h_.promise();
    if (p.error) {
        auto e = p.error;
        p.error = nullptr;
        std::rethrow_exception(e);
    }
    return h_.done();
}

bool Routine::Step() {
    if (!h_) return true;
    return StepHandle(h_);
}

}  // namespace snip
