/*
 * Builds and logs the line for a failed callback, such as "AudioSource.OnEnable on 'Door':
 * message". Without a component, only the callback and message remain.
 */
#include "engine/core/Dispatch.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace snip {

void ReportCallbackError(const Component* c, std::string_view callback, std::string_view message) {
    std::string line;
    if (c) {
        line = std::string(c->TypeName()) + "." + std::string(callback) + " on '" +
               (c->gameObject() ? c->name() : std::string("?")) + "': " + std::string(message);
    } else {
        line = std::string(callback) + ": " + std::string(message);
    }
    Log::Error(line);
}

}  // namespace snip
