// `Timer`: the game's one delay facility. Schedule runs a task once, a number of
// seconds of scaled game time from now, as a routine on an owner behaviour: the
// task is dropped silently when the owner's object is destroyed or deactivated,
// and it waits while the game is paused (time scale 0).
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace snip {

class Timer {
public:
    /// A parameterless task; several callables may be combined with `+=`, and
    /// they run in the order in which they were combined.
    class Task {
    public:
        Task() = default;
        template <class F>
            requires std::is_invocable_v<F&>
        Task(F f) {
            parts_.emplace_back(std::move(f));
        }
        Task& operator+=(const Task& other) {
            parts_.insert(parts_.end(), other.parts_.begin(), other.parts_.end());
            return *this;
        }
        bool empty() const { return parts_.empty(); }
        /// Calls every part; an empty task is a caller error.
        void operator()() const;

    private:
        std::vector<std::function<void()>> parts_;
    };

    /// The owner of the most recent Schedule call (nothing reads it; a weak handle, empty
    /// once that owner goes, so it holds nothing of a visit that ended).
    static inline Ref<Behaviour> behaviour;

    /// Starts a wait of `delay` seconds of scaled game time on `owner`, then runs
    /// `task` once. Throws NullReferenceError when there is no owner.
    static void Schedule(Behaviour* owner, float delay, Task task);
    /// The wait routine (not started); Schedule uses it.
    static Routine DoTask(Task task, float delay);
};

}  // namespace snip
