// Run events: notable things that happen in a run (a scene loaded, a status
// change, a cut, a sound, a level won), for the headless runner to print as JSON
// lines and for tests to watch. Emitting costs nothing when nobody listens.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Event.h"

namespace snip {

class RunEvents {
public:
    /// Raised with the event's name and its fields (an object).
    static Event<const std::string&, const nlohmann::json&>& stream();
    /// Raises the event with no fields (an empty object).
    static void Emit(const std::string& name);
    static void Emit(const std::string& name, const nlohmann::json& fields);
};

}  // namespace snip
