/*
 * Answers key and pointer queries by reading the current snapshot. Nothing here changes it, so
 * repeated calls between two publishes agree.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace snip {

bool Input::GetKeyDown(const std::string& key) {
    auto& k = current_.keysDown;
    return std::find(k.begin(), k.end(), key) != k.end();
}
bool Input::GetKey(const std::string& key) {
    auto& k = current_.keysHeld;
    // A key that went down this frame counts as held even when keysHeld lacks it.
    return std::find(k.begin(), k.end(), key) != k.end() || GetKeyDown(key);
}

Input::Pointer Input::pointer() {
    Pointer p;
    if (!current_.touches.empty()) {
        const Touch& t = current_.touches.front();
        p.position = t.position;
        p.down = t.phase == TouchPhase::Began;
        p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // Began, Moved and Stationary all count as held.
        p.held = !p.up;
        return p;
    }
    p.position = current_.mousePosition;
    p.down = current_.mouseDown[0];
    p.up = current_.mouseUp[0];
    p.held = current_.mouseHeld[0];
    return p;
}

}  // namespace snip
