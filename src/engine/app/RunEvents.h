// Run events: notable things that happen in a run (a scene loaded, a status
// change, a cut, a sound, a level won), for the headless runner to print as JSON
// lines and for tests to watch. Emitting costs nothing when nobody listens.
#pragma once
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/Event.h"

namespace snip {

/// One field of a run event, a name and a plain value, so that code emitting
/// `RunEvents::Emit("star", {{"mode", mode}, {"count", n}})` needs no JSON library.
struct RunField {
    using Value = std::variant<bool, long long, unsigned long long, double, std::string>;

    template <class V>
        requires std::is_arithmetic_v<V> || std::is_convertible_v<const V&, std::string>
    RunField(std::string k, const V& v) : key(std::move(k)), value(ToValue(v)) {}

    std::string key;
    Value value;

private:
    template <class V>
    static Value ToValue(const V& v) {
        if constexpr (std::is_same_v<V, bool>) return v;
        else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) return static_cast<long long>(v);
        else if constexpr (std::is_integral_v<V>) return static_cast<unsigned long long>(v);
        else if constexpr (std::is_floating_point_v<V>) return static_cast<double>(v);
        else return std::string(v);
    }
};

class RunEvents {
public:
    /// Raised with the event's name and its fields (an object).
    static Event<const std::string&, const nlohmann::json&>& stream();
    /// Raises the event with no fields (an empty object).
    static void Emit(const std::string& name);
    static void Emit(const std::string& name, const nlohmann::json& fields);
    /// Plain fields (a braced list of them is taken here, not as JSON).
    static void Emit(const std::string& name, std::initializer_list<RunField> fields);
};

}  // namespace snip
