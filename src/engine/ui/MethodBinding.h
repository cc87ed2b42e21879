// `MethodBinding`: a call to a registered behaviour method that the data sets up
// for a button or a toggle, {target, method, argument}; and `BindingEvent`, the
// list of such bindings plus code listeners that a control raises.
//
//   "onClick": [{"target": {"ref": 12}, "method": "OnButtonClick", "argument": 0}]
//
// The target names a component, or an object (then its first component whose type
// has the method). A method the target's type does not list, or an argument that
// does not fit the method, is a load error when the reference is resolved.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Event.h"
#include "engine/data/Codec.h"

namespace snip {

struct MethodBinding {
    Ref<Component> target;
    std::string method;
    /// The method's argument; null for none. For an event that carries a value
    /// (a toggle's state), a null argument of a method taking one passes that value.
    Json argument;

    /// Calls the method through the registry, inside the dispatcher's try block.
    /// A destroyed target is skipped with a warning; a method its type does not
    /// list is logged as an error naming the object. Returns whether it ran cleanly.
    bool Invoke(const Json* eventValue = nullptr) const;
};

template <>
struct Codec<MethodBinding> {
    static std::string Expected() { return "{\"target\": {\"ref\": id}, \"method\": name, \"argument\": value}"; }
    static void Read(const Json& j, MethodBinding& v, ReadContext& c);
    static Json Write(const MethodBinding& v, WriteContext& c);
};

/// What a control raises: the data's bindings first, then the code listeners,
/// each in its own try block so that a failing one does not stop the others.
template <class... Args>
class BindingEvent {
public:
    std::vector<MethodBinding> bindings;
    Event<Args...> listeners;

    typename Event<Args...>::Id AddListener(typename Event<Args...>::Listener fn, const void* key = nullptr) {
        return listeners.Add(std::move(fn), key);
    }
    void RemoveListener(typename Event<Args...>::Id id) { listeners.Remove(id); }
    void RemoveListeners(const void* key) { listeners.RemoveKey(key); }
    size_t size() const { return bindings.size() + listeners.size(); }

    /// `owner` and `name` label the log line of a listener that throws.
    void Invoke(const Component* owner, std::string_view name, Args... args) {
        Json value = EventValue(args...);
        std::vector<MethodBinding> calls = bindings;  // a binding may change the list
        for (const MethodBinding& b : calls) b.Invoke(value.is_null() ? nullptr : &value);
        listeners.RaiseEach([&](auto&& call) { Dispatch(owner, name, call); }, args...);
    }

private:
    // The value passed to bindings without an argument: the event's one plain value, if it has one.
    static Json EventValue() { return Json(); }
    template <class A>
    static Json EventValue(const A& a) {
        using V = std::decay_t<A>;
        if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, std::string>) return Json(a);
        else return Json();
    }
    template <class A, class B, class... R>
    static Json EventValue(const A&, const B&, const R&...) {
        return Json();
    }
};

template <class... Args>
struct Codec<BindingEvent<Args...>> {
    static std::string Expected() { return Codec<std::vector<MethodBinding>>::Expected(); }
    static void Read(const Json& j, BindingEvent<Args...>& v, ReadContext& c) {
        Codec<std::vector<MethodBinding>>::Read(j, v.bindings, c);
    }
    static Json Write(const BindingEvent<Args...>& v, WriteContext& c) {
        return Codec<std::vector<MethodBinding>>::Write(v.bindings, c);
    }
};

}  // namespace snip
