#include "platform/sdl/DesktopServices.h"

#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"

namespace snip {
namespace {
FILE* gLogFile = nullptr;
int gLogSink = -1;
}  // namespace

bool DesktopServices::StartLogFile(const std::string& path, const std::vector<LogCapture::Line>& earlier) {
    StopLogFile();
    gLogFile = std::fopen(path.c_str(), "w");
    if (!gLogFile) {
        Log::Warning("The log file " + path + " cannot be written");
        return false;
    }
    auto write = [](LogLevel level, const std::string& text) {
        if (!gLogFile) return;
        std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::localtime(&now));
        std::fprintf(gLogFile, "%s %s: %s\n", stamp, LogLevelName(level), text.c_str());
        std::fflush(gLogFile);
    };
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
