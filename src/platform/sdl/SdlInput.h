// `SdlInput`: turns SDL's mouse, touch and keyboard events into the engine's
// per-frame input snapshot (Application::nextInput()). Touch and mouse are kept
// apart: SDL's synthetic mouse events for touches are dropped, so a swipe is
// seen once. Positions are drawable pixels (see Letterbox.h).
#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "platform/sdl/Letterbox.h"

namespace snip {

class SdlInput {
public:
    /// Turns off SDL's touch-to-mouse and mouse-to-touch emulation; call before SDL_Init.
    static void SetHints();
    /// The lower-case key name the engine uses ("escape", "f11", "left shift").
    static std::string KeyName(SDL_Keycode key);

    /// Window points to pixels and the drawable size (finger positions are fractions of it).
    void SetScreen(PointScale scale, int drawableW, int drawableH);

    /// Opens a frame's gathering: releases held back from the last frame (a press and
    /// release within one frame) are applied now, so the press is never lost.
    void BeginFrame(InputState& next);
    /// Translates one event into `next`. Returns true when the event was input.
    bool Handle(const SDL_Event& e, InputState& next);

private:
    Touch* FindTouch(InputState& next, int id);
    int IdOf(SDL_FingerID finger, bool create);
    void Forget(SDL_FingerID finger);

    PointScale scale_;
    float drawableW_ = 1, drawableH_ = 1;
    struct Finger {
        SDL_FingerID sdl;
        int id;
    };
    std::vector<Finger> fingers_;
    struct PendingUp {
        SDL_FingerID finger;
        int id;
        Vec2 position;
    };
    std::vector<PendingUp> pendingTouchUps_;
    bool pendingMouseUp_[3] = {};
};

}  // namespace snip
