// Runs the snipsnack program (headless) from a test and collects its JSON lines.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace snip::test {

struct ProgramRun {
    int exitCode = -1;
    std::vector<nlohmann::json> events;  // every stdout line that parsed as JSON
    std::string out;                     // all of stdout
    std::string err;                     // all of stderr
    /// Events of one name, in order.
    std::vector<nlohmann::json> Named(const std::string& name) const;
    /// The last "summary" event (null when missing).
    nlohmann::json Summary() const;
};

/// Runs `build/snipsnack ARGS` (the program built with the tests); `args` is a
/// list of separate words, passed without a shell.
/// `env` adds NAME=VALUE entries to the program's environment.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

}  // namespace snip::test
