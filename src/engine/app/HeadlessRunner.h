// The headless runner: plays the game without a window or sound device, at a
// fixed 1/60 s per frame, and prints one JSON line per event:
//   {"frame":12,"t":0.2,"event":"scene_loaded","scene":"Demo","index":6}
// then a last {"event":"summary","frames":N,"errors":E,...} line. Used by the
// program's --headless mode, by scenario tests and by tools.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/app/Application.h"
#include "engine/app/InputScript.h"
#include "engine/core/Log.h"

namespace snip {

struct HeadlessOptions {
    int frames = 300;
    std::string scene;               // empty: build index 0
    std::optional<InputScript> input;
    std::optional<uint32_t> seed;
    /// Stop early when the application asks to quit.
    bool stopOnQuit = true;
    /// Warnings and errors logged before the run (opening the saved data): printed as
    /// the first log events and counted in the summary.
    std::vector<LogCapture::Line> earlierLog;
    /// Write one line of frame times per frame to this file (see FrameTimeLog) and add the
    /// frames' wall times (median and longest, milliseconds) to the summary; empty: neither,
    /// so that the event log of a run repeats exactly.
    std::string frameTimes;
};

class HeadlessRunner {
public:
    /// Game code adds fields to the summary line (e.g. progress of the played mode).
    static std::vector<std::function<void(nlohmann::json& summary)>>& summaryFields();
    /// Runs before the first scene loads (e.g. to set mode flags from options).
    static std::vector<std::function<void(Application&)>>& beforeStart();

    /// Loads the scene and runs the frames. Returns the exit status: 0 when the run
    /// finished, 2 when the first scene could not be loaded, 1 when the frame times
    /// file cannot be written.
    static int Run(Application& app, const HeadlessOptions& options, std::ostream& out);
};

}  // namespace snip
