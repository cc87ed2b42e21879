// `Application`: owns the Scene and runs one frame at a time in a fixed order.
// A backend (desktop window loop, headless runner, a browser's animation frame)
// calls RunFrame; nothing here blocks or owns the loop.
//
// One frame:
//  1. publish the input snapshot; the frame-start hooks (finished HTTP requests);
//     Start every behaviour that has not started
//  2. fixed steps of 1/60 s as scaled game time needs: FixedUpdate, then the
//     fixed-step hooks (the physics step and its contact callbacks)
//  3. pointer: the UI is offered the pointer first, then colliders
//  4. Update, then the after-update hooks (tweens)
//  5. routines and delayed tasks whose wait has passed
//  6. LateUpdate
//  7. draw (the backend's draw hook; nothing when headless)
//  8. end of frame: deferred destroys, then a requested scene load
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"

namespace snip {

class SceneList;

/// Where the wall time of one frame went, in milliseconds.
struct FrameTiming {
    /// The scene the frame began in.
    std::string scene;
    /// Fixed steps: FixedUpdate, the physics step and its contact callbacks.
    double physicsMs = 0;
    /// The backend's draw hook.
    double drawMs = 0;
    /// The whole frame, a scene load at its end included.
    double totalMs = 0;
    /// Everything but physics and drawing: starts, updates, routines, destroys, scene loads.
    double updateMs() const { return totalMs - physicsMs - drawMs; }
};

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;

    /// The running application (one per process), or null.
    static Application* instance();

    Scene& scene() { return scene_; }

    /// Runs one frame that lasted `unscaledDelta` seconds of wall time. Headless
    /// runs pass 1/60 so that a run repeats exactly.
    void RunFrame(float unscaledDelta);

    /// Where the time of the last RunFrame went.
    const FrameTiming& lastFrameTiming() const { return timing_; }

    /// Input gathered for the next frame (backends write here).
    InputState& nextInput() { return nextInput_; }

    // --- Hooks that the engine's subsystems and the backends install ---------------
    /// At the start of the frame, after the input snapshot (finished HTTP requests).
    std::vector<std::function<void()>> frameStartHooks;
    /// One fixed step of `dt` seconds, after FixedUpdate (physics).
    std::vector<std::function<void(float dt)>> fixedStepHooks;
    /// The pointer phase; a hook returns true when it took the pointer (UI first).
    std::vector<std::function<bool(const Input::Pointer&)>> pointerHooks;
    /// After Update, with the scaled frame time (tweens).
    std::vector<std::function<void(float dt)>> afterUpdateHooks;
    /// Drawing (the window backend).
    std::function<void()> drawHook;

    // --- Scenes ---------------------------------------------------------------------
    /// The scene list used by LoadScene (index.json); may be absent in tests.
    void SetSceneList(std::shared_ptr<SceneList> list);
    SceneList* sceneList() const { return sceneList_.get(); }
    /// Requests a scene load at the end of this frame, by name or build index.
    /// Returns false (and logs an error) when the scene is not in the list.
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    /// Loads at once (start-up and tests). Returns false when it fails to load.
    bool LoadSceneNow(const std::string& name);
    /// Reads and parses a scene's file on a worker thread ahead of its load (a fade-out
    /// before a scene change knows the next scene ~25 frames early): its load then builds
    /// from the parsed file instead of reading it. A later request replaces an earlier
    /// one; a load of another scene reads its own file. Nothing for an unknown scene.
    void PrepareScene(const std::string& name);
    void PrepareScene(int buildIndex);
    /// Whether the file of `name` has been read and parsed ahead (or failed to be).
    bool ScenePrepared(const std::string& name) const;
    /// Raised after a scene has been loaded: name, build index.
    Event<const std::string&, int> sceneLoaded;

    // --- Application services -------------------------------------------------------
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    int targetFrameRate = 60;
    /// Focus lost (true) or regained (false): OnApplicationPause on every behaviour.
    void SetPaused(bool paused);
    /// Opens an address in the platform's browser; the backend installs it.
    std::function<bool(const std::string& url)> openUrl;

private:
    void EndOfFrame();
    Scene scene_;
    FrameTiming timing_;
    InputState nextInput_;
    double fixedAccumulator_ = 0;
    std::shared_ptr<SceneList> sceneList_;
    std::optional<std::string> pendingScene_;
    struct PreparedScene;  // the parse under way (PrepareScene)
    std::unique_ptr<PreparedScene> prepared_;
    bool quitRequested_ = false;
    bool paused_ = false;
};

}  // namespace snip
