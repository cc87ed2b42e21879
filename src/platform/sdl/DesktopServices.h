// `DesktopServices`: the platform log file in the saved-data folder, which the
// window loop starts. (Addresses open through engine/app/UrlOpener.h.)
#pragma once
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace snip {

class DesktopServices {
public:
    /// Sends every log line to `path` too (truncated at start), after the `earlier` lines
    /// (those logged before the window opened). Returns false when the file cannot be written.
    static bool StartLogFile(const std::string& path, const std::vector<LogCapture::Line>& earlier = {});
    static void StopLogFile();
};

}  // namespace snip
