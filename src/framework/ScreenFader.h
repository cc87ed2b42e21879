// `ScreenFader`: the full-screen image on the persistent object that fades the
// screen to black before a scene change and back after it. Its animator plays the
// look (triggers "fade_out" and "fade_in"; the state "ScreenFader_Out" holds the
// black screen); the timing runs in game time, so a fade stands still while the
// game is paused. CUtils::LoadScene(..., true) goes through it.
#pragma once
#include <string>
#include <variant>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "framework/Timer.h"

namespace snip {

class Registry;

class ScreenFader : public Behaviour {
    SNIP_COMPONENT(ScreenFader)
public:
    /// The fader in use, set when its object is created.
    static inline Ref<ScreenFader> instance;
    /// Length of one fade, seconds of game time.
    static constexpr float DURATION = 0.37f;
    /// The state of the animator's first layer that means "the screen is black".
    static constexpr const char* kOutState = "ScreenFader_Out";

    /// The animator and the full-screen image; looked up on the fader's own object when left empty.
    Ref<Animator> animator;
    Ref<Image> image;

    /// Trigger "fade_out", enable the image; after DURATION call `onComplete` (if given).
    void FadeOut(Timer::Task onComplete = {});
    /// Trigger "fade_in"; after DURATION disable the image (unless a fade-out started
    /// meanwhile), then call `onComplete` (if given).
    void FadeIn(Timer::Task onComplete = {});
    /// FadeOut, then load the scene without fade. While such a change is under way a
    /// second request is refused with a warning, so one press never loads twice.
    void GotoScene(int sceneIndex);
    void GotoScene(const std::string& sceneName);
    /// Whether a fade-out towards another scene is running.
    bool sceneChangePending() const { return sceneChangePending_; }

    void Awake() override;
    /// Deactivation drops the fade's pending tasks, and with them a pending scene change.
    void OnDisable() override { sceneChangePending_ = false; }
    void OnDestroy() override;

private:
    void Goto(std::variant<int, std::string> target);
    /// After every scene load: fade in when the screen was left black.
    void OnSceneLoaded();

    bool sceneChangePending_ = false;
    int fadeOuts_ = 0;  // fade-outs started so far; a fade-in leaves the image on if this moved
    Event<const std::string&, int>::Id loadedListener_ = 0;
};

void RegisterScreenFaderType(Registry& r);

}  // namespace snip
