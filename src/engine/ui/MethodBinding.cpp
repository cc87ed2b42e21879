/*
 * Turns binding data into calls on registered component methods. Reading checks the shape of the
 * JSON at once but leaves the target to a deferred callback, which finds the method, checks the
 * argument against it and only then sets the target. Invoking looks the method up again by name,
 * picks the stored argument or the event's value, and calls through Dispatch. InvokeBindings
 * converts an event's value to JSON once and offers it to each binding in turn.
 */
#include "engine/ui/MethodBinding.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Codec.h"
#include "engine/data/Registry.h"

namespace snip {
namespace {

// Null covers both a component without type information and a type that does not list the method,
// so callers handle the two alike.
const MethodInfo* FindBindable(const Component& c, std::string_view method) {
    const TypeInfo* t = Registry::Get().Of(c);
    return t ? t->FindMethod(method) : nullptr;
}

const char* ArgName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an integer";
        case ArgKind::Float: return "a number";
        case ArgKind::Bool: return "true or false";
        case ArgKind::String: return "a string";
    }
    return "?";
}

// Whether a data argument fits the method; null always fits (no value, or the event's own).
bool ArgumentFits(ArgKind k, const Json& a) {
    if (a.is_null()) return true;
    switch (k) {
        case ArgKind::None: return false;
        // Int refuses a number written as 2.0, while Float accepts 2 as well as 2.5.
        case ArgKind::Int: return a.is_number_integer();
        case ArgKind::Float: return a.is_number();
        case ArgKind::Bool: return a.is_boolean();
        case ArgKind::String: return a.is_string();
    }
    return false;
}

}  // namespace

const Json& BindingArgument::get() const {
    // One shared null value, so that an empty argument can still be returned by reference.
    static const Json none;
    return value_ ? *value_ : none;
}

bool BindingArgument::is_null() const { return get().is_null(); }

bool MethodBinding::Invoke(const Json* eventValue) const {
    Component* t = target.get();
    if (!t) {
        Log::Warning("The target of a binding to " + method + " is missing or destroyed; nothing was called");
        return false;
    }
    const MethodInfo* m = FindBindable(*t, method);
    if (!m) {
        Log::Error(std::string(t->TypeName()) + " on '" + t->name() + "' has no bindable method \"" + method + "\"");
        return false;
    }
    // The event's value steps in only when no argument is stored and the method takes one. A
    // toggle's true thus reaches a Bool method bound without an argument, but a stored false wins
    // over it.
    const Json& arg = (argument.is_null() && eventValue && m->arg != ArgKind::None) ? *eventValue : argument.get();
    return Dispatch(t, method, [&] { m->call(*t, arg); });
}

void Codec<MethodBinding>::Read(const Json& j, MethodBinding& v, ReadContext& c) {
    if (!j.is_object()) c.Fail(Expected(), j);
    for (auto& [key, value] : j.items())
        if (key != "target" && key != "method" && key != "argument")
            c.FailMessage("unknown key \"" + key + "\" in a binding (expected target, method, argument)");
    if (!j.contains("method")) c.FailMessage("a binding needs a \"method\"");
    {
        auto scope = c.At("method");
        if (!j["method"].is_string()) c.Fail("a method name", j["method"]);
    }
    if (!j.contains("target")) c.FailMessage("a binding needs a \"target\"");
    v.method = j["method"].get<std::string>();
    v.argument = j.contains("argument") ? BindingArgument(j["argument"]) : BindingArgument();
    // Empty until the reference is resolved, so a binding that is read again does not keep its
    // earlier target.
    v.target.Reset();

    auto scope = c.At("target");
    const Json& t = j["target"];
    if (!t.is_object() || !t.contains("ref") || t.size() != 1) c.Fail("{\"ref\": id}", t);
    // The callback writes through this pointer, so the binding must stay at the same address until
    // references are resolved.
    MethodBinding* slot = &v;
    // Copied while the "target" scope is open, because the callback needs them for its errors
    // after this function has returned.
    std::string file = c.file(), path = c.path();
    c.DeferRef(t["ref"], [slot, file, path](Object* o) {
        // The id may name a component or an object; on an object take the first
        // component whose type lists the method.
        Component* found = nullptr;
        std::string where;
        if (auto* comp = dynamic_cast<Component*>(o)) {
            where = std::string(comp->TypeName()) + " on '" + comp->name() + "' has no bindable method";
            if (FindBindable(*comp, slot->method)) found = comp;
        } else if (auto* go = dynamic_cast<GameObject*>(o)) {
            where = "no component of '" + go->name() + "' has a bindable method";
            for (auto& comp : go->components())
                if (FindBindable(*comp, slot->method)) {
                    found = comp.get();
                    break;
                }
        } else {
            throw LoadError(file, path, "a binding's target must be an object or a component");
        }
        if (!found)
            throw LoadError(file, path, where + " \"" + slot->method + "\"");
        // Not null here: `found` was set only after the same lookup succeeded.
        const MethodInfo* m = FindBindable(*found, slot->method);
        if (!ArgumentFits(m->arg, slot->argument.get())) {
            // Swaps the last segment of the path, so "onClick/0/target" becomes
            // "onClick/0/argument" and the error points at the argument.
            std::string argPath = path.substr(0, path.rfind('/')) + "/argument";
            throw LoadError(file, argPath,
                            "the method " + slot->method + " takes " + ArgName(m->arg) + ", got " +
                                DescribeJson(slot->argument.get()));
        }
        // Set last, so a binding that failed either check is left without a target.
        slot->target = Ref<Component>(found);
    });
}

Json Codec<MethodBinding>::Write(const MethodBinding& v, WriteContext& c) {
    Json j{{"target", c.RefJson(v.target.get())}, {"method", v.method}};
    // A null argument is left out; Read turns the absent key back into an empty argument.
    if (!v.argument.is_null()) j["argument"] = v.argument.get();
    return j;
}

void InvokeBindings(const std::vector<MethodBinding>& bindings, const BindingValue& value) {
    // An event without a value becomes a JSON null here, which the loop below passes on as a null
    // pointer.
    Json v = std::visit(
        [](const auto& x) -> Json {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::monostate>) return Json();
            else return Json(x);
        },
        value);
    std::vector<MethodBinding> calls = bindings;  // a binding may change the list
    for (const MethodBinding& b : calls) b.Invoke(v.is_null() ? nullptr : &v);
}

// These forwards keep the vector codec in this file, where Codec.h is included; the header gets by
// with CodecFwd.h.
std::string BindingListCodec::Expected() { return Codec<std::vector<MethodBinding>>::Expected(); }

void BindingListCodec::Read(const Json& j, std::vector<MethodBinding>& v, ReadContext& c) {
    Codec<std::vector<MethodBinding>>::Read(j, v, c);
}

Json BindingListCodec::Write(const std::vector<MethodBinding>& v, WriteContext& c) {
    return Codec<std::vector<MethodBinding>>::Write(v, c);
}

}  // namespace snip
