// The callback dispatcher: runs one engine callback inside its own try block.
// An exception is logged at error level with the component's type, the object's
// name and the message; only that callback is abandoned and the frame goes on.
#pragma once
#include <exception>
#include <string_view>

namespace snip {

class Component;

/// Logs an exception that escaped `callback` of `c` (c may be null).
void ReportCallbackError(const Component* c, std::string_view callback, std::string_view message);

template <class F>
bool Dispatch(const Component* c, std::string_view callback, F&& f) noexcept {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        ReportCallbackError(c, callback, e.what());
    } catch (...) {
        ReportCallbackError(c, callback, "unknown exception");
    }
    return false;
}

}  // namespace snip
