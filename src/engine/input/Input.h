// The input snapshot: what the player did since the last frame. A backend (the
// SDL window, the headless input script) fills `Input::next` during a frame and
// the Application publishes it as the current snapshot at the start of the next.
// Positions are screen pixels, origin at the top left, y down.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace snip {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;  // screen pixels
    TouchPhase phase = TouchPhase::Began;
};

/// Key names are lower-case SDL-style names: "escape", "space", "a", "f11", "return".
struct InputState {
    std::vector<Touch> touches;
    Vec2 mousePosition;         // screen pixels
    bool mouseHeld[3] = {};     // left, right, middle: held now
    bool mouseDown[3] = {};     // went down this frame
    bool mouseUp[3] = {};       // went up this frame
    std::vector<std::string> keysDown;  // went down this frame
    std::vector<std::string> keysHeld;
    bool backKey = false;       // Escape or the platform's back button, this frame
    bool quitRequested = false;
};

class Input {
public:
    /// The current frame's snapshot.
    static const InputState& state() { return current_; }
    static bool GetMouseButton(int b) { return b >= 0 && b < 3 && current_.mouseHeld[b]; }
    static bool GetMouseButtonDown(int b) { return b >= 0 && b < 3 && current_.mouseDown[b]; }
    static bool GetMouseButtonUp(int b) { return b >= 0 && b < 3 && current_.mouseUp[b]; }
    static Vec2 mousePosition() { return current_.mousePosition; }
    static int touchCount() { return static_cast<int>(current_.touches.size()); }
    static const Touch& GetTouch(int i) { return current_.touches.at(static_cast<size_t>(i)); }
    static bool GetKeyDown(const std::string& key);
    static bool GetKey(const std::string& key);
    /// The back key (Escape) went down this frame.
    static bool backKeyDown() { return current_.backKey; }

    /// The first touch if any, else the left mouse button: the pointer that swipes,
    /// drags and presses. Returns false when neither is present this frame.
    struct Pointer {
        Vec2 position;
        bool down = false;  // pressed this frame
        bool held = false;  // pressed now (including this frame's press)
        bool up = false;    // released this frame
    };
    static Pointer pointer();

    /// Replaces the current snapshot (the Application calls it at frame start).
    static void Publish(const InputState& s) { current_ = s; }
    static void Reset() { current_ = InputState{}; }

private:
    static inline InputState current_{};
};

}  // namespace snip
