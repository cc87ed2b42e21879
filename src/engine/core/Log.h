// The engine log: three levels, any number of sinks, a capture helper for tests.
// Every part of the game writes through it; the headless runner prints warnings
// and errors as events and counts the errors.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace snip {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static void Info(std::string_view msg);
    static void Warning(std::string_view msg);
    static void Error(std::string_view msg);
    static void Write(LogLevel level, std::string_view msg);

    /// Adds a sink; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Whether lines also go to stderr (on by default; the headless runner turns it off).
    static void SetStderr(bool on);
    /// The least level that goes to stderr: warnings by default (information lines, some
    /// every frame, would flood the terminal); the program's --verbose lowers it to Info.
    static void SetStderrLevel(LogLevel least);
    /// Error lines written since the start of the process or the last ResetCounts.
    static int ErrorCount();
    static int WarningCount();
    static void ResetCounts();
};

/// Collects log lines while it lives; tests use it to assert on messages.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    int Count(LogLevel level) const;
    /// Lines of `level` whose text contains `part`.
    int Count(LogLevel level, std::string_view part) const;
    bool Contains(std::string_view part) const;
    void Clear() { lines_.clear(); }
    std::string Dump() const;

private:
    int id_;
    std::vector<Line> lines_;
};

}  // namespace snip
