// `WindowLoop`: the game in a window. It opens the window (portrait, resizable,
// high-DPI, fullscreen on F11 or Alt+Enter, size remembered between runs), installs
// drawing, sound, input and the desktop services, and calls the Application one
// frame at a time. The same loop writes screenshots and runs the drawing bench.
// This header is free of SDL so that the program can include it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/InputScript.h"
#include "engine/core/Log.h"

namespace snip {

class Application;

struct WindowOptions {
    /// Scene to start in; empty: the first of the scene list.
    std::string scene;
    std::optional<InputScript> input;
    std::optional<uint32_t> seed;
    /// Frames to run before quitting; negative: until the player quits.
    int frames = -1;
    /// Write the last frame to this PNG and quit (a hidden window, fixed 1/60 s frames).
    std::string screenshot;
    /// Draw this many frames in a hidden window and print the drawing figures as a JSON line.
    int benchFrames = 0;
    /// Window size in points for screenshots and the bench (0: 720 x 1280).
    int width = 0, height = 0;
    /// Lines logged before the window opened (opening the saved data); they lead the log file.
    std::vector<LogCapture::Line> earlierLog;
    /// Write one line of frame times per frame to this file (see FrameTimeLog); empty: none.
    std::string frameTimes;
    /// Bytes of pixels the kept textures may take (0: TextureCache::kDefaultBudget).
    size_t textureBudget = 0;
};

class WindowLoop {
public:
    /// Runs until the game quits (or the frames or screenshot are done). Returns the
    /// exit status: 0; 1 when a screenshot or the frame times could not be written; 2 when the first
    /// scene could not be loaded; 3 when there is no display to open a window on.
    static int Run(Application& app, const WindowOptions& options);
};

}  // namespace snip
