/*
 * Drives a scene through its frames and swaps one scene for another. RunFrame publishes the input
 * gathered since the last frame, advances the clocks, then calls the scene's phases and the
 * installed hooks, which all read the shared Time values set just before them. LoadScene merely
 * records a name; EndOfFrame hands it to LoadSceneNow once no phase is running. PrepareScene may
 * start the parse earlier on a worker, and LoadSceneNow takes up that result when the name
 * matches.
 */
#include "engine/app/Application.h"

#include <algorithm>
#include <future>

#include "engine/app/SceneList.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TimeClock.h"
#include "engine/data/Json.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneLoader.h"

namespace snip {
namespace {
Application* gApp = nullptr;

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// After a frame has seen them, presses and releases are history: only held state stays.
void AgeInput(InputState& in) {
    for (int b = 0; b < 3; ++b) in.mouseDown[b] = in.mouseUp[b] = false;
    in.keysDown.clear();
    in.backKey = false;
    // Ended and cancelled touches must go before the next line overwrites the phases, or a lifted
    // finger would stay on as Stationary.
    std::erase_if(in.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : in.touches) t.phase = TouchPhase::Stationary;
}
}  // namespace

// The future comes from std::async, so destroying a PreparedScene blocks until its worker has
// finished.
struct Application::PreparedScene {
    std::string name;
    std::future<Json> doc;  // the parsed file, or the LoadError of reading it
};

Application::Application() {
    // The first Application stays the instance; one made while it lives does not replace it.
    if (!gApp) gApp = this;
    Scene::SetActive(&scene_);
    Time::Reset();
    TimeClock::Reset();
    Input::Reset();
}

Application::~Application() {
    // Cleared while the instance and the active scene are still set, so code run by the teardown
    // can still reach both.
    scene_.Clear();
    if (gApp == this) gApp = nullptr;
    if (Scene::Active() == &scene_) Scene::SetActive(nullptr);
}

Application* Application::instance() { return gApp; }

void Application::RunFrame(float unscaledDelta) {
    auto frameStart = Clock::now();
    timing_ = FrameTiming{};
    timing_.scene = scene_.name();
    Scene::SetActive(&scene_);
    unscaledDelta = std::max(0.0f, unscaledDelta);
    ++Time::frameCount;
    Time::unscaledDeltaTime = unscaledDelta;
    TimeClock::unscaled += unscaledDelta;
    Time::unscaledTime = static_cast<float>(TimeClock::unscaled);
    // A long frame is capped before scaling: with a maximum of 0.1 and a time scale of 0.5, a
    // frame of 0.3 s advances the game by 0.05 s. A negative scale counts as 0, so game time never
    // runs backwards.
    float scaled = std::min(unscaledDelta, Time::maximumDeltaTime) * std::max(0.0f, Time::timeScale);
    Time::deltaTime = scaled;

    // 1. Input and starts.
    Input::Publish(nextInput_);
    AgeInput(nextInput_);
    for (auto& hook : frameStartHooks) hook();
    scene_.RunStarts();

    // 2. Fixed steps. Scaled time advances step by step so that fixed-step code
    // sees the time of its own step.
    double frameEnd = TimeClock::scaled + scaled;
    fixedAccumulator_ += scaled;
    const double fixedDt = Time::fixedDeltaTime;
    auto physicsStart = Clock::now();
    // Each step uses up fixedDt and the remainder carries over: 0.04 s at 1/60 s per step gives
    // two steps and leaves about 0.0067 s. The 1e-9 keeps rounding from delaying a step that is
    // due, and can leave the accumulator slightly below zero, hence the clamp after the loop.
    while (fixedAccumulator_ + 1e-9 >= fixedDt) {
        fixedAccumulator_ -= fixedDt;
        Time::inFixedStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        Time::fixedTime = static_cast<float>(frameEnd - fixedAccumulator_);
        scene_.RunFixedUpdate();
        for (auto& hook : fixedStepHooks) hook(Time::fixedDeltaTime);
        Time::inFixedStep = false;
    }
    timing_.physicsMs = MsSince(physicsStart);
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    // The steps replaced deltaTime with their own length; Update and what follows need the frame's
    // value again.
    Time::deltaTime = scaled;
    TimeClock::scaled = frameEnd;
    Time::time = static_cast<float>(TimeClock::scaled);

    // 3. Pointer: the UI first, then colliders.
    Input::Pointer pointer = Input::pointer();
    for (auto& hook : pointerHooks)
        if (hook(pointer)) break;

    // 4. Update.
    scene_.RunUpdate();
    for (auto& hook : afterUpdateHooks) hook(scaled);

    // 5. Routines and delayed tasks.
    scene_.RunRoutines();

    // 6. LateUpdate.
    scene_.RunLateUpdate();

    // 7. Draw.
    if (drawHook) {
        auto drawStart = Clock::now();
        drawHook();
        timing_.drawMs = MsSince(drawStart);
    }

    // 8. End of frame.
    EndOfFrame();
    timing_.totalMs = MsSince(frameStart);
}

void Application::EndOfFrame() {
    scene_.EndOfFrame();
    if (pendingScene_) {
        // Moved out and reset before loading, so a LoadScene call made by a sceneLoaded handler is
        // kept for the end of the next frame.
        std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        LoadSceneNow(name);
    }
}

void Application::SetSceneList(std::shared_ptr<SceneList> list) { sceneList_ = std::move(list); }

namespace {
std::string ListName(const SceneList* list) {
    return list && !list->indexFile().empty() ? " (" + list->indexFile() + ")" : "";
}
}  // namespace

bool Application::LoadScene(const std::string& name) {
    if (!sceneList_ || !sceneList_->IndexOf(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the scene list" +
                   ListName(sceneList_.get()));
        return false;
    }
    // The last accepted request of a frame wins.
    pendingScene_ = name;
    return true;
}

bool Application::LoadScene(int buildIndex) {
    auto name = sceneList_ ? sceneList_->NameOf(buildIndex) : std::nullopt;
    if (!name) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the scene list" + ListName(sceneList_.get()));
        return false;
    }
    pendingScene_ = *name;
    return true;
}

bool Application::LoadSceneNow(const std::string& name) {
    auto index = sceneList_ ? sceneList_->IndexOf(name) : std::nullopt;
    if (!index) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the scene list" +
                   ListName(sceneList_.get()));
        return false;
    }
    auto loadStart = Clock::now();
    // Taken out of the member whatever happens next: a prepared parse serves one load at most,
    // since a future's result can be fetched only once.
    std::unique_ptr<PreparedScene> prepared = std::move(prepared_);
    if (prepared && prepared->name != name) prepared.reset();  // waits for that parse to end
    // Copied before the build, so the loop below destroys just the earlier objects and does not
    // walk the scene's own list while removing from it.
    std::vector<GameObject*> old(scene_.roots().begin(), scene_.roots().end());
    std::vector<GameObject*> roots;
    try {
        const std::string file = sceneList_->FileOf(name);
        // get() waits for an unfinished parse and rethrows the worker's LoadError here, so both
        // ways of loading fail into the same catch, with the old roots not yet destroyed.
        roots = prepared ? SceneLoader::BuildScene(scene_, prepared->doc.get(), file) : SceneLoader::BuildScene(scene_, file);
    } catch (const LoadError& e) {
        Log::Error(e.what());
        return false;
    }
    // The new scene is built; only now does the old one go.
    for (GameObject* g : old)
        if (g->alive() && !g->persistent()) scene_.DestroyImmediate(g);
    scene_.SetIdentity(name, *index);
    for (GameObject* r : roots) scene_.Activate(r);
    sceneLoaded.RaiseEach([](auto&& f) { Dispatch(nullptr, "sceneLoaded", f); }, name, *index);
    Log::Info("Scene '" + name + "' loaded in " + std::to_string(static_cast<int>(MsSince(loadStart) + 0.5)) + " ms");
    return true;
}

void Application::PrepareScene(const std::string& name) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)name;  // no threads: the load reads the file
#else
    if (!sceneList_ || !sceneList_->IndexOf(name)) return;
    if (prepared_ && prepared_->name == name) return;
    auto p = std::make_unique<PreparedScene>();
    p->name = name;
    // The path is looked up on the calling thread and captured by value, so the worker never
    // touches the scene list.
    p->doc = std::async(std::launch::async, [file = sceneList_->FileOf(name)] { return ReadJsonFile(file); });
    // Replacing an earlier preparation waits here for its parse to end.
    prepared_ = std::move(p);
#endif
}

bool Application::ScenePrepared(const std::string& name) const {
    // A zero wait only polls. Once LoadSceneNow has taken the preparation this is false again.
    return prepared_ && prepared_->name == name &&
           prepared_->doc.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void Application::PrepareScene(int buildIndex) {
    if (auto name = sceneList_ ? sceneList_->NameOf(buildIndex) : std::nullopt) PrepareScene(*name);
}

void Application::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    scene_.ForEachBehaviour([paused](Behaviour& b) {
        Dispatch(&b, "OnApplicationPause", [&] { b.OnApplicationPause(paused); });
    });
}

}  // namespace snip
