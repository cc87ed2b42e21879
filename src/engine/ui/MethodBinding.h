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
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Event.h"
#include "engine/data/CodecFwd.h"

namespace snip {

/// A binding's argument: a JSON value held behind a pointer, so that the controls'
/// headers need only the JSON declarations. Made from anything a JSON value is made
/// from (where the JSON library is included); empty reads as null.
class BindingArgument {
public:
    BindingArgument() = default;
    template <class V>
        requires(!std::is_same_v<std::decay_t<V>, BindingArgument>)
    BindingArgument(V&& v) : value_(std::make_shared<const Json>(std::forward<V>(v))) {}

    const Json& get() const;
    bool is_null() const;

private:
    std::shared_ptr<const Json> value_;
};

struct MethodBinding {
    Ref<Component> target;
    std::string method;
    /// The method's argument; null for none. For an event that carries a value
    /// (a toggle's state), a null argument of a method taking one passes that value.
    BindingArgument argument;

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

/// The one plain value an event carries (a toggle's state), passed to bindings without an argument.
using BindingValue = std::variant<std::monostate, bool, long long, unsigned long long, double, std::string>;

/// Calls each binding in turn (a copy: a binding may change the list) with the event's value.
void InvokeBindings(const std::vector<MethodBinding>& calls, const BindingValue& value);

/// The binding list of a BindingEvent field.
struct BindingListCodec {
    static std::string Expected();
    static void Read(const Json& j, std::vector<MethodBinding>& v, ReadContext& c);
    static Json Write(const std::vector<MethodBinding>& v, WriteContext& c);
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
        InvokeBindings(bindings, EventValue(args...));
        listeners.RaiseEach([&](auto&& call) { Dispatch(owner, name, call); }, args...);
    }

private:
    // The value passed to bindings without an argument: the event's one plain value, if it has one.
    static BindingValue EventValue() { return {}; }
    template <class A>
    static BindingValue EventValue(const A& a) {
        using V = std::decay_t<A>;
        if constexpr (std::is_same_v<V, bool>) return a;
        else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) return static_cast<long long>(a);
        else if constexpr (std::is_integral_v<V>) return static_cast<unsigned long long>(a);
        else if constexpr (std::is_floating_point_v<V>) return static_cast<double>(a);
        else if constexpr (std::is_same_v<V, std::string>) return a;
        else return {};
    }
    template <class A, class B, class... R>
    static BindingValue EventValue(const A&, const B&, const R&...) {
        return {};
    }
};

template <class... Args>
struct Codec<BindingEvent<Args...>> {
    static std::string Expected() { return BindingListCodec::Expected(); }
    static void Read(const Json& j, BindingEvent<Args...>& v, ReadContext& c) { BindingListCodec::Read(j, v.bindings, c); }
    // auto: the JSON type is complete only where this is instantiated.
    static auto Write(const BindingEvent<Args...>& v, WriteContext& c) { return BindingListCodec::Write(v.bindings, c); }
};

}  // namespace snip
