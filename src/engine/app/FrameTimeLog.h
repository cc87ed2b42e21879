// `FrameTimeLog`: one line per frame of where its time went, for tours and
// benches (`snipsnack --frame-times FILE`, headless and in a window), with
// tab-separated columns (scene names may hold spaces):
//   # frame  scene  update_ms  physics_ms  draw_ms  total_ms
//   1        First  0.412      0.003       2.871    3.286
// "scene" is the scene the frame began in; a scene load at the end of a frame
// counts in that frame's update and total.
#pragma once
#include <fstream>
#include <string>

#include "engine/app/Application.h"

namespace snip {

class FrameTimeLog {
public:
    /// Opens (truncates) the file and writes the header; false when it cannot be written.
    bool Open(const std::string& path);
    bool isOpen() const { return out_.is_open(); }
    /// Appends the frame's line; `extraDrawMs` is drawing done outside RunFrame
    /// (the window's present), counted in drawing and total.
    void Record(int frame, const FrameTiming& t, double extraDrawMs = 0);

private:
    std::ofstream out_;
};

}  // namespace snip
