/*
 * Checks that an address is a web one, starts the desktop's opener on it as a child process, and
 * leaves a detached thread to collect the exit status. SpawnUrlOpener does no check of its own, so
 * IsWebAddress has to come first.
 */
#include "engine/app/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace snip {
namespace {
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    // Only s is lowered, so the prefix must be given in lower case.
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
void RefuseWarning(const std::string& url) {
    Log::Warning("Refused to open \"" + url + "\": only http and https addresses are opened");
}
}  // namespace

bool IsWebAddress(const std::string& url) {
    size_t scheme = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
    if (scheme == 0 || url.size() == scheme) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

pid_t SpawnUrlOpener(const std::string& url, const std::string& opener) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // By convention the first argument is the program's own name, and the list must end in null.
    std::vector<char*> argv{const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = -1;
    // The error comes back as the return value, not through errno.
    int err = posix_spawnp(&pid, opener.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return err == 0 ? pid : -1;
}

bool OpenUrlWithDesktop(const std::string& url) {
    if (!IsWebAddress(url)) {
        RefuseWarning(url);
        return false;
    }
    pid_t pid = SpawnUrlOpener(url);
    if (pid < 0) {
        Log::Warning("Could not start xdg-open to open \"" + url + "\"");
        return false;
    }
    // The opener may wait for the browser; reap it off the main thread.
    std::thread([pid] {
        // Without this wait the finished child would stay behind as a zombie.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace snip
