/*
 * Writes frame timings as tab-separated text, one row per Record call after a successful Open;
 * without an open file Record does nothing.
 */
#include "engine/app/FrameTimeLog.h"

#include <cstdio>

namespace snip {

bool FrameTimeLog::Open(const std::string& path) {
    out_.open(path, std::ios::trunc);
    if (!out_) return false;
    out_ << "# frame\tscene\tupdate_ms\tphysics_ms\tdraw_ms\ttotal_ms\n";
    return static_cast<bool>(out_);
}

void FrameTimeLog::Record(int frame, const FrameTiming& t, double extraDrawMs) {
    if (!out_.is_open()) return;
    char buf[160];
    // Extra drawing goes into both columns, so update, physics and draw still add up to the total.
    std::snprintf(buf, sizeof buf, "\t%.3f\t%.3f\t%.3f\t%.3f\n", t.updateMs(), t.physicsMs, t.drawMs + extraDrawMs,
                  t.totalMs + extraDrawMs);
    out_ << frame << '\t' << (t.scene.empty() ? "-" : t.scene) << buf;
}

}  // namespace snip
