// Input scripts: timed gestures that a headless run (or a test, or the level
// solver) plays as if a player made them. The text format is documented in
// docs/input-scripts.md:
//   # comment
//   coords world                      (or: coords screen — pixels, y down)
//   at 1.0 swipe -2 1 to 2 1 over 0.25
//   at 3.0 drag 0 2 to 1.5 2 over 0.4 to 0.5 2 over 0.3
//   at 2.0 tap 0 -3
//   frame 200 hold 0 -3 for 1.5
//   at 4.0 key escape
//   after scene Level                 (the times below count from that scene's first frame)
//   after event level_won             (or from the frame after a run event)
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace snip {

struct Gesture {
    enum class Kind { Swipe, Tap, Hold, Key, Drag };
    /// One stretch of a drag: the pointer moves in a straight line to `to` in `duration` seconds.
    struct Leg {
        Vec2 to;
        double duration = 0;
    };
    Kind kind = Kind::Tap;
    double start = 0;      // seconds from the start of the run
    double duration = 0;   // swipe, hold and drag (the drag's legs together)
    Vec2 from, to;         // swipe: from -> to; tap and hold: from; drag: from -> ... -> to
    std::vector<Leg> legs; // drag: its stretches in order (the last one ends at `to`)
    bool screen = false;   // coordinates are screen pixels (else world units)
    std::string key;       // key
    int line = 0;          // in the script, for messages
    int part = 0;          // 0: times count from the run's start; k: from the k-th `after` line
};

/// An `after` line: what the gestures below it wait for.
struct ScriptCue {
    enum class Kind { Scene, Event };
    Kind kind = Kind::Scene;
    std::string name;      // scene name (may hold spaces) or run event name
    int line = 0;
};

class InputScript {
public:
    /// Parses script text; throws std::runtime_error "FILE:LINE: message" on a bad line.
    static InputScript Parse(const std::string& text, const std::string& file = "<script>");
    static InputScript Load(const std::string& path);

    const std::vector<Gesture>& gestures() const { return gestures_; }
    const std::vector<ScriptCue>& cues() const { return cues_; }
    void Add(Gesture g);
    /// Starts a new part: the gestures added after it (with `part` = the cue count) wait for it.
    void AddCue(ScriptCue cue);
    /// The last moment any gesture of the first part is still going on, in seconds.
    double EndTime() const;

    /// Something happened in frame `frame` (a scene loaded: Kind::Scene; a run event:
    /// Kind::Event). When it is what the next `after` line waits for, that part's times
    /// count from frame + 1. Cues are met in their order, one per call.
    void Happened(ScriptCue::Kind kind, const std::string& name, int frame);
    /// `after` lines met so far.
    int cuesMet() const { return static_cast<int>(cueFrames_.size()); }

    /// Writes this frame's part of the script into `in`. `frame` counts from 1;
    /// the frame starts at (frame - 1) / 60 s. World points go through Camera::main().
    /// Gestures behind an `after` line not met yet are left out.
    void Apply(InputState& in, int frame, float frameTime = 1.0f / 60.0f) const;

    /// Text form that Parse reads back.
    std::string ToText() const;

private:
    std::vector<Gesture> gestures_;
    std::vector<ScriptCue> cues_;
    std::vector<int> cueFrames_;  // per cue met: the frame its part's times count from
};

}  // namespace snip
