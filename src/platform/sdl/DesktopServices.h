// `DesktopServices`: the platform log file in the saved-data folder, which the
// window loop starts. (Addresses open through engine/app/UrlOpener.h.)
#pragma once
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace snip {

class DesktopServices {
public:
    /// The log file is started afresh past this size; the full one is kept as PATH.1.
    static constexpr long kLogFileLimit = 1 << 20;

    /// Sends every log line to `path` too, after the `earlier` lines (those logged before
    /// the window opened). The last session's file is kept as PATH.1, and so is a file that
    /// grows past kLogFileLimit (the level logs two lines every frame): at most two files.
    /// Returns false when the file cannot be written.
    static bool StartLogFile(const std::string& path, const std::vector<LogCapture::Line>& earlier = {});
    static void StopLogFile();
};

}  // namespace snip
