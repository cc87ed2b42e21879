/*
 * Sends named run events with JSON fields through one shared stream; each Emit asks for listeners
 * first and does nothing without them.
 */
#include "engine/app/RunEvents.h"

#include "engine/data/Json.h"

namespace snip {

Event<const std::string&, const nlohmann::json&>& RunEvents::stream() {
    static Event<const std::string&, const nlohmann::json&> e;
    return e;
}

void RunEvents::Emit(const std::string& name) {
    auto& s = stream();
    if (!s.empty()) s.Raise(name, nlohmann::json::object());
}

void RunEvents::Emit(const std::string& name, const nlohmann::json& fields) {
    auto& s = stream();
    if (!s.empty()) s.Raise(name, fields);
}

void RunEvents::Emit(const std::string& name, std::initializer_list<RunField> fields) {
    auto& s = stream();
    if (s.empty()) return;
    nlohmann::json j = nlohmann::json::object();
    // visit passes on the stored type, so a bool stays a JSON bool. A repeated key keeps its last
    // value.
    for (const RunField& f : fields) std::visit([&](const auto& v) { j[f.key] = v; }, f.value);
    s.Raise(name, j);
}

}  // namespace snip
