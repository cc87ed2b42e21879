// `Event<Args...>`: an ordered list of callbacks. Listeners may subscribe or
// unsubscribe at any time, also from inside a listener while the event is being
// raised: a removed listener is not called any more, one added during a raise is
// called from the next raise on.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace snip {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = uint64_t;

    /// Adds a listener at the end. `key` (optional) lets Remove(key) find it,
    /// e.g. the subscribing behaviour.
    Id Add(Listener fn, const void* key = nullptr) {
        Id id = nextId_++;
        entries_.push_back({id, key, std::move(fn)});
        return id;
    }
    void Remove(Id id) {
        for (auto& e : entries_)
            if (e.id == id) e.id = 0;
        Compact();
    }
    /// Removes every listener added with `key`.
    void RemoveKey(const void* key) {
        for (auto& e : entries_)
            if (e.key == key) e.id = 0;
        Compact();
    }
    void Clear() {
        for (auto& e : entries_) e.id = 0;
        Compact();
    }
    size_t size() const {
        size_t n = 0;
        for (auto& e : entries_) n += e.id != 0;
        return n;
    }
    bool empty() const { return size() == 0; }

    /// Calls the listeners in order. An exception from a listener propagates to
    /// the caller (which is itself a callback guarded by the dispatcher).
    void Raise(Args... args) { RaiseWith([&](Listener& fn) { fn(args...); }); }

    /// Calls each listener through `guard(listener)`: the engine uses it to run
    /// every listener in its own try block when the engine itself raises an event.
    template <class Guard>
    void RaiseEach(Guard&& guard, Args... args) {
        RaiseWith([&](Listener& fn) { guard([&] { fn(args...); }); });
    }

private:
    struct Entry {
        Id id;
        const void* key;
        Listener fn;
    };
    template <class F>
    void RaiseWith(F&& call) {
        ++depth_;
        struct Leave {
            Event* e;
            ~Leave() {
                if (--e->depth_ == 0) e->Compact();
            }
        } leave{this};
        size_t n = entries_.size();  // listeners added during the raise wait for the next one
        for (size_t i = 0; i < n; ++i) {
            if (entries_[i].id == 0) continue;
            Listener fn = entries_[i].fn;  // copy: the vector may grow while it runs
            call(fn);
        }
    }
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
    }
    std::vector<Entry> entries_;
    Id nextId_ = 1;
    int depth_ = 0;
};

}  // namespace snip
