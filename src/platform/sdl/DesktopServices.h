// `DesktopServices`: the application services a desktop gives the game: opening
// an address in the browser through the desktop's opener (started directly, no
// shell), and the platform log file in the saved-data folder. The window loop
// installs them.
#pragma once
#include <string>

namespace snip {

class DesktopServices {
public:
    /// Opens an http, https or mailto address with xdg-open. False for other
    /// addresses or when the opener cannot be started.
    static bool OpenUrl(const std::string& url);
    /// Whether OpenUrl would accept the address (scheme and no control characters).
    static bool IsOpenableUrl(const std::string& url);
    /// Sends every log line to `path` too (truncated at start). Returns false when
    /// the file cannot be written.
    static bool StartLogFile(const std::string& path);
    static void StopLogFile();
};

}  // namespace snip
