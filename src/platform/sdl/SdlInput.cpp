/*
 * Folds SDL events one at a time into an input snapshot that the caller owns and passes in as
 * `next`. A frame starts with BeginFrame, which applies the releases held back by the last one;
 * Handle then runs for each event. Two things outlive a frame here: the table that ties SDL finger
 * ids to small touch ids, and the held-back releases. SetScreen has to come before the first
 * finger or mouse event, because its scale and size turn event coordinates into pixels.
 */
#include "platform/sdl/SdlInput.h"

#include <algorithm>
#include <cctype>

namespace snip {
namespace {
// The result indexes the three-element button arrays, where right comes before middle, unlike
// SDL's own numbering. Extra buttons give -1, which Handle must test before indexing.
int ButtonIndex(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Touchpads report fingers too; only a touch screen (or an unknown device, as with
// events made by tests) acts as touch input.
bool IsTouchScreen(SDL_TouchID device) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return true;  // the touch list lives in the video subsystem
    SDL_TouchDeviceType t = SDL_GetTouchDeviceType(device);
    return t != SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE && t != SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
}
}  // namespace

void SdlInput::SetHints() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

std::string SdlInput::KeyName(SDL_Keycode key) {
    std::string n = SDL_GetKeyName(key);
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

void SdlInput::SetScreen(PointScale scale, int drawableW, int drawableH) {
    scale_ = scale;
    drawableW_ = static_cast<float>(drawableW);
    drawableH_ = static_cast<float>(drawableH);
}

void SdlInput::BeginFrame(InputState& next) {
    for (int b = 0; b < 3; ++b) {
        if (!pendingMouseUp_[b]) continue;
        pendingMouseUp_[b] = false;
        next.mouseUp[b] = true;
        next.mouseHeld[b] = false;
    }
    for (const PendingUp& up : pendingTouchUps_) {
        // The finger gives up its id here, yet its touch is still found, since the held-back
        // release carries the id itself. If `next` does not list that touch, there is nothing to
        // end.
        Forget(up.finger);
        if (Touch* t = FindTouch(next, up.id)) {
            t->phase = TouchPhase::Ended;
            t->position = up.position;
        }
    }
    pendingTouchUps_.clear();
}

Touch* SdlInput::FindTouch(InputState& next, int id) {
    for (Touch& t : next.touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

// A known finger keeps its id. With ids 0 and 2 taken, a new finger gets 1; with `create` false an
// unknown finger gives -1.
int SdlInput::IdOf(SDL_FingerID finger, bool create) {
    for (const Finger& f : fingers_)
        if (f.sdl == finger) return f.id;
    if (!create) return -1;
    int id = 0;  // the lowest id not in use, like a phone's finger ids
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; })) ++id;
    fingers_.push_back({finger, id});
    return id;
}

void SdlInput::Forget(SDL_FingerID finger) {
    std::erase_if(fingers_, [finger](const Finger& f) { return f.sdl == finger; });
}

bool SdlInput::Handle(const SDL_Event& e, InputState& next) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            next.mousePosition = scale_.ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            int b = ButtonIndex(e.button.button);
            if (b < 0) return false;
            next.mousePosition = scale_.ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                next.mouseDown[b] = true;
                next.mouseHeld[b] = true;
                // A second press in the same frame cancels the held-back release, so down, up,
                // down leaves the button held.
                pendingMouseUp_[b] = false;
            } else if (next.mouseDown[b]) {
                pendingMouseUp_[b] = true;  // pressed this very frame: release it in the next
            } else {
                next.mouseUp[b] = true;
                next.mouseHeld[b] = false;
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!IsTouchScreen(e.tfinger.touchId)) return false;
            Vec2 p{e.tfinger.x * drawableW_, e.tfinger.y * drawableH_};
            if (e.type == SDL_FINGERDOWN) {
                int id = IdOf(e.tfinger.fingerId, true);
                // An entry that already has this id is overwritten, which avoids a second entry
                // for it in the list.
                if (Touch* t = FindTouch(next, id)) {
                    *t = Touch{id, p, TouchPhase::Began};
                } else {
                    next.touches.push_back(Touch{id, p, TouchPhase::Began});
                }
                return true;
            }
            int id = IdOf(e.tfinger.fingerId, false);
            // A finger whose press was not taken up has no id, so its motion or release is
            // reported as not input.
            Touch* t = id >= 0 ? FindTouch(next, id) : nullptr;
            if (!t) return false;
            if (e.type == SDL_FINGERMOTION) {
                t->position = p;
                // Began outlasts a motion in the same frame, or the press would be hidden; the
                // position still follows the finger.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                return true;
            }
            if (t->phase == TouchPhase::Began) {
                pendingTouchUps_.push_back({e.tfinger.fingerId, id, p});  // its id stays taken until then
            } else {
                Forget(e.tfinger.fingerId);
                t->phase = TouchPhase::Ended;
                t->position = p;
            }
            return true;
        }
        case SDL_KEYDOWN: {
            // Auto-repeat counts as input but changes nothing, so holding a key adds no further
            // entries to keysDown.
            if (e.key.repeat) return true;
            std::string name = KeyName(e.key.keysym.sym);
            next.keysDown.push_back(name);
            if (std::find(next.keysHeld.begin(), next.keysHeld.end(), name) == next.keysHeld.end())
                next.keysHeld.push_back(name);
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) next.backKey = true;
            return true;
        }
        case SDL_KEYUP:
            // keysDown is left alone, so a key tapped within one frame still shows as pressed
            // though no longer held.
            std::erase(next.keysHeld, KeyName(e.key.keysym.sym));
            return true;
        case SDL_QUIT:
            next.quitRequested = true;
            return true;
        default:
            return false;
    }
}

}  // namespace snip
