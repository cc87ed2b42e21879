/*
 * Carries a scene change through a fade. GotoScene has the next scene prepared and starts FadeOut,
 * whose delayed task loads the scene; the application's sceneLoaded event then leads to FadeIn if
 * the animator is still in the black state. sceneChangePending_ keeps a second request out
 * meanwhile, and fadeOuts_ tells an older fade-in that a newer fade-out has begun.
 */
#include "framework/ScreenFader.h"

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/CUtils.h"

namespace snip {

void ScreenFader::Awake() {
    if (!animator) animator = GetComponent<Animator>();
    if (!image) image = GetComponent<Image>();
    instance = this;
    if (Application* app = Application::instance()) {
        // The listener holds a weak handle and checks it, so an event arriving after the fader is
        // gone does nothing.
        Ref<ScreenFader> self(this);
        loadedListener_ = app->sceneLoaded.Add([self](const std::string&, int) {
            if (ScreenFader* f = self.get()) f->OnSceneLoaded();
        });
    }
}

void ScreenFader::OnDestroy() {
    // Another fader may have taken over `instance` since; only the current holder clears it.
    if (instance == this) instance = nullptr;
    if (Application* app = Application::instance(); app && loadedListener_) app->sceneLoaded.Remove(loadedListener_);
    loadedListener_ = 0;
}

void ScreenFader::FadeOut(Timer::Task onComplete) {
    ++fadeOuts_;
    animator->SetTrigger("fade_out");
    // Clears the opposite trigger so that a fade-in still waiting in the animator cannot undo this
    // fade-out.
    animator->ResetTrigger("fade_in");
    image->SetEnabled(true);
    Timer::Schedule(this, DURATION, [onComplete] {
        if (!onComplete.empty()) onComplete();
    });
}

void ScreenFader::FadeIn(Timer::Task onComplete) {
    animator->SetTrigger("fade_in");
    animator->ResetTrigger("fade_out");
    // Remembers the count to spot a later fade-out. If it is 1 here and a fade-out raises it to 2
    // before DURATION has passed, the comparison fails and the image stays enabled for that
    // fade-out.
    int fadeOutsAtStart = fadeOuts_;
    Ref<ScreenFader> self(this);
    Timer::Schedule(this, DURATION, [self, fadeOutsAtStart, onComplete] {
        ScreenFader* f = self.get();
        if (f && f->fadeOuts_ == fadeOutsAtStart && f->image) f->image->SetEnabled(false);
        if (!onComplete.empty()) onComplete();
    });
}

void ScreenFader::GotoScene(int sceneIndex) { Goto(sceneIndex); }

void ScreenFader::GotoScene(const std::string& sceneName) { Goto(sceneName); }

void ScreenFader::Goto(std::variant<int, std::string> target) {
    if (sceneChangePending_) {
        Log::Warning("ScreenFader: a scene change is already under way; this one is ignored");
        return;
    }
    // The next scene's file is read and parsed on a worker while the screen fades.
    if (Application* app = Application::instance())
        std::visit([app](const auto& t) { app->PrepareScene(t); }, target);
    Ref<ScreenFader> self(this);
    FadeOut([self, target] {
        // Cleared before the load, so a failing load does not leave the fader refusing later
        // requests. The load passes false because true would lead back into this fader.
        if (ScreenFader* f = self.get()) f->sceneChangePending_ = false;
        if (auto* index = std::get_if<int>(&target))
            CUtils::LoadScene(*index, false);
        else
            CUtils::LoadScene(std::get<std::string>(target), false);
    });
    // Set only once FadeOut has returned; if it throws, no change counts as pending.
    sceneChangePending_ = true;
}

void ScreenFader::OnSceneLoaded() {
    if (animator->GetCurrentStateName() == kOutState) FadeIn();
}

}  // namespace snip
