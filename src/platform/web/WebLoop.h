// `WebLoop`: the game in a browser page (the web build only). The same drawing,
// sound and input as the desktop window over SDL, but the browser owns the loop:
// each animation frame calls the Application's one-frame step, and Run returns to
// the page instead of looping. The page's canvas fills the screen; the game sits
// in it letterboxed, at the device's pixel ratio. The saved-data folder lives on a
// browser-backed file system that is written back after every save.
#pragma once
#include "platform/sdl/WindowLoop.h"

namespace snip {

class Application;

class WebLoop {
public:
    /// Opens the canvas and hands the frames to the browser; does not return while
    /// the page runs (the C stack is kept, so `app` stays valid). Returns an exit
    /// status only when the game cannot start (2: no first scene; 3: no canvas).
    static int Run(Application& app, const WindowOptions& options);
};

}  // namespace snip
