/*
 * Runs a delayed task as a coroutine on its owner, so the wait shares the owner's lifetime.
 */
#include "framework/Timer.h"

namespace snip {

void Timer::Task::operator()() const {
    if (parts_.empty()) throw NullReferenceError("Timer task is empty");
    for (auto& f : parts_) f();
}

void Timer::Schedule(Behaviour* owner, float delay, Task task) {
    if (!owner || !owner->alive()) throw NullReferenceError("Timer.Schedule: no owner");
    behaviour = Ref<Behaviour>(owner);
    owner->StartRoutine(DoTask(std::move(task), delay));
}

// The task is taken by value so the coroutine keeps its own copy throughout the wait.
Routine Timer::DoTask(Task task, float delay) {
    co_await WaitSeconds{delay};
    task();
}

}  // namespace snip
