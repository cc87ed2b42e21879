#include "platform/sdl/DesktopServices.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace snip {
namespace {
FILE* gLogFile = nullptr;
int gLogSink = -1;
}  // namespace

bool DesktopServices::IsOpenableUrl(const std::string& url) {
    bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("mailto:", 0) == 0;
    if (!scheme) return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool DesktopServices::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("Not opening '" + url + "': only http, https and mailto addresses are opened");
        return false;
    }
    std::string prog = "xdg-open";
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Could not start xdg-open to open " + url);
        return false;
    }
    // The opener returns quickly; reap it off the main thread so no zombie is left.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

bool DesktopServices::StartLogFile(const std::string& path) {
    StopLogFile();
    gLogFile = std::fopen(path.c_str(), "w");
    if (!gLogFile) {
        Log::Warning("The log file " + path + " cannot be written");
        return false;
    }
    gLogSink = Log::AddSink([](LogLevel level, const std::string& text) {
        if (!gLogFile) return;
        std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::localtime(&now));
        std::fprintf(gLogFile, "%s %s: %s\n", stamp, LogLevelName(level), text.c_str());
        std::fflush(gLogFile);
    });
    return true;
}

void DesktopServices::StopLogFile() {
    if (gLogSink >= 0) Log::RemoveSink(gLogSink);
    gLogSink = -1;
    if (gLogFile) std::fclose(gLogFile);
    gLogFile = nullptr;
}

}  // namespace snip
