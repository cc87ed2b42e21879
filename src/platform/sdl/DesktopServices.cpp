/*
 * Copies log lines into a file through a sink registered with Log. The state is global to the
 * process, so one log file is open at a time and starting another stops the first. Earlier lines
 * and live ones go through the same writer, which counts bytes and rotates the file at the limit.
 */
#include "platform/sdl/DesktopServices.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"

namespace snip {
namespace {
FILE* gLogFile = nullptr;
int gLogSink = -1;
std::string gLogPath;
long gLogBytes = 0;

// Moves the current file to PATH.1 (replacing the older one) and starts an empty one.
bool Rotate() {
    // Closed before the rename, since Windows refuses to rename a file opened this way.
    if (gLogFile) std::fclose(gLogFile);
    std::error_code ec;
    std::filesystem::rename(gLogPath, gLogPath + ".1", ec);
    gLogFile = std::fopen(gLogPath.c_str(), "w");
    gLogBytes = 0;
    return gLogFile != nullptr;
}
}  // namespace

bool DesktopServices::StartLogFile(const std::string& path, const std::vector<LogCapture::Line>& earlier) {
    StopLogFile();
    gLogPath = path;
    std::error_code ec;
    // For a missing file file_size returns the largest value, which is above 0, so `ec` must be
    // checked as well.
    if (std::filesystem::file_size(path, ec) > 0 && !ec) {
        Rotate();  // the last session's lines stay readable
    } else {
        gLogFile = std::fopen(path.c_str(), "w");
        gLogBytes = 0;
    }
    if (!gLogFile) {
        Log::Warning("The log file " + path + " cannot be written");
        return false;
    }
    auto write = [](LogLevel level, const std::string& text) {
        // A rotation that could not reopen the file leaves it null; later lines are then dropped.
        if (!gLogFile) return;
        std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::localtime(&now));
        int n = std::fprintf(gLogFile, "%s %s: %s\n", stamp, LogLevelName(level), text.c_str());
        std::fflush(gLogFile);
        gLogBytes += n > 0 ? n : 0;
        if (gLogBytes >= kLogFileLimit) Rotate();
    };
    // Written before the sink is added, so they precede every live line; their stamps show the
    // time of this write.
    for (const auto& line : earlier) write(line.level, line.text);
    gLogSink = Log::AddSink(write);
    return true;
}

void DesktopServices::StopLogFile() {
    if (gLogSink >= 0) Log::RemoveSink(gLogSink);
    gLogSink = -1;
    if (gLogFile) std::fclose(gLogFile);
    gLogFile = nullptr;
}

}  // namespace snip
