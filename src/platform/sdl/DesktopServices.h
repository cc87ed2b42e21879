// `DesktopServices`: the platform log file in the saved-data folder, which the
// window loop starts. (Addresses open through engine/app/UrlOpener.h.)
#pragma once
#include <string>

namespace snip {

class DesktopServices {
public:
    /// Sends every log line to `path` too (truncated at start). Returns false when
    /// the file cannot be written.
    static bool StartLogFile(const std::string& path);
    static void StopLogFile();
};

}  // namespace snip
