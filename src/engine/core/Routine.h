// Routines: sequences that wait across frames, written as C++20 coroutines.
//
//   Routine Blink(SpriteRenderer* r) {
//       r->SetEnabled(false);
//       co_await WaitSeconds{0.1f};   // scaled game time; stands still at time scale 0
//       r->SetEnabled(true);
//   }
//   StartRoutine(Blink(renderer));
//
// A routine belongs to the behaviour that started it and is advanced by the
// scene once per frame, after Update. It is dropped silently when its object is
// destroyed or deactivated.
#pragma once
#include "engine/core/Coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace snip {

using RoutineId = uint64_t;

/// Wait this many seconds of scaled game time.
struct WaitSeconds {
    float seconds;
};
/// Wait this many seconds of unscaled (wall) game time.
struct WaitRealSeconds {
    float seconds;
};
/// Wait until the next frame's routine phase.
struct NextFrame {};
/// Wait until the predicate is true (checked once per frame).
struct WaitUntil {
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct promise_type {
        enum class Wait { None, Seconds, RealSeconds, Frame, Until, Child };
        Wait wait = Wait::None;
        double until = 0;    // scaled or unscaled clock value to reach
        int waitFrame = 0;   // frame in which the wait began; never resumed in that frame
        std::function<bool()> predicate;
        Handle child;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        coro::suspend_always await_transform(WaitSeconds w);
        coro::suspend_always await_transform(WaitRealSeconds w);
        coro::suspend_always await_transform(NextFrame);
        coro::suspend_always await_transform(WaitUntil w);
        /// Runs another routine to its end, then continues.
        coro::suspend_always await_transform(Routine&& r);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Routine(const Routine&) = delete;

    explicit operator bool() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }

    /// Advances the routine if its wait has passed. Returns true once it has
    /// finished. Rethrows an exception that escaped the routine's body.
    bool Step();
    /// First advance, right after starting: runs to the first wait.
    bool Begin();

private:
    explicit Routine(Handle h) : h_(h) {}
    static bool Ready(promise_type& p);
    static bool StepHandle(Handle h);
    Handle h_;
};

}  // namespace snip
