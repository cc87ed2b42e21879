/*
 * Counts warnings and errors, prints messages at or above a chosen level to stderr, and hands
 * every message to the registered sinks. All of Log shares one state; by default info messages
 * reach the sinks but not stderr. LogCapture is a sink for as long as it lives and gathers lines
 * that can be counted and searched.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace snip {
namespace {
struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool toStderr = true;
    LogLevel stderrLeast = LogLevel::Warning;
    int errors = 0;
    int warnings = 0;
};
// Created on first use, so logging also works during the static initialisation of other files.
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Info(std::string_view msg) { Write(LogLevel::Info, msg); }
void Log::Warning(std::string_view msg) { Write(LogLevel::Warning, msg); }
void Log::Error(std::string_view msg) { Write(LogLevel::Error, msg); }

void Log::Write(LogLevel level, std::string_view msg) {
    auto& s = State();
    if (level == LogLevel::Error) ++s.errors;
    if (level == LogLevel::Warning) ++s.warnings;
    // A string_view need not end in a null character, which %s requires.
    std::string text(msg);
    if (s.toStderr && level >= s.stderrLeast) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
    // Copy so a sink may add or remove sinks while being called.
    auto sinks = s.sinks;
    // Sinks run in the order they were added. One removed by an earlier sink during this loop
    // still gets the current message, because the loop walks the copy.
    for (auto& [id, sink] : sinks) sink(level, text);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    // Ids count up and are not handed out again after a removal, so an old id cannot remove a
    // newer sink.
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}
void Log::RemoveSink(int id) { State().sinks.erase(id); }
void Log::SetStderr(bool on) { State().toStderr = on; }
void Log::SetStderrLevel(LogLevel least) { State().stderrLeast = least; }
int Log::ErrorCount() { return State().errors; }
int Log::WarningCount() { return State().warnings; }
void Log::ResetCounts() {
    State().errors = 0;
    State().warnings = 0;
}

LogCapture::LogCapture() {
    // The sink holds a pointer to this object, so the destructor has to remove it.
    id_ = Log::AddSink([this](LogLevel l, const std::string& t) { lines_.push_back({l, t}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& l : lines_) n += l.level == level;
    return n;
}
int LogCapture::Count(LogLevel level, std::string_view part) const {
    int n = 0;
    // An empty part matches every line of the level.
    for (auto& l : lines_) n += l.level == level && l.text.find(part) != std::string::npos;
    return n;
}
bool LogCapture::Contains(std::string_view part) const {
    for (auto& l : lines_)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}
std::string LogCapture::Dump() const {
    std::string out;
    for (auto& l : lines_) out += std::string(LogLevelName(l.level)) + ": " + l.text + "\n";
    return out;
}

}  // namespace snip
