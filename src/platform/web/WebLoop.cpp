#include "platform/web/WebLoop.h"

#include <SDL.h>
#include <SDL_image.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/Paths.h"
#include "engine/app/RunEvents.h"
#include "engine/app/SceneList.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/MixerAudioBackend.h"
#include "platform/sdl/SceneDrawer.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/TextureCache.h"

namespace snip {
namespace {

// Writes the saved-data folder back to the browser's storage (asynchronous; the page
// keeps one write in flight and runs another if a save came meanwhile).
EM_JS(void, SyncSavedData, (), {
    if (Module.snipSyncSaved) Module.snipSyncSaved();
});

// Opens a link in a new tab (the promotion and rating buttons).
EM_JS(void, OpenLinkInTab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

// Tells the page the first frame is on screen (it hides the loading bar).
EM_JS(void, FirstFrameShown, (double ms), {
    if (Module.snipFirstFrame) Module.snipFirstFrame(ms);
});

class Loop {
public:
    Loop(Application& app, const WindowOptions& o) : app_(app), opt_(o) {}
    int Start();

private:
    static void FrameThunk(void* self) { static_cast<Loop*>(self)->Frame(); }
    bool Open();
    void Frame();
    void Layout();
    void FollowCanvasSize();
    void SetPaused(bool paused);
    void HandleWindowEvent(const SDL_WindowEvent& e);
    void SyncSaveIfChanged();
    void MirrorFirstTouch(InputState& next);
    void ReportStepTime(double ms);
    void PrefetchArt(const std::string& firstScene);

    Application& app_;
    WindowOptions opt_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneDrawer> drawer_;
    MixerAudioBackend* mixer_ = nullptr;  // owned by Audio
    SdlInput input_;
    double last_ = 0;  // ms, the browser's clock
    int frame_ = 0;
    int canvasW_ = 0, canvasH_ = 0;
    bool paused_ = false;
    bool hidden_ = false;
    std::int64_t syncedChanges_ = -1;
    bool touchIsMouse_ = false;  // the first touch is standing in for the left button
    std::vector<double> stepMs_;  // script time of the one-frame step, this scene's frames
    bool sceneJustLoaded_ = false;  // the next frame is a new scene's first
    // Labels made in this scene's later frames (after its first): in the frame that
    // draws them (the most in one frame, and in all), and ahead of their drawing.
    double laterAtDrawMsMax_ = 0, laterAtDrawMs_ = 0, laterAheadMs_ = 0;
    std::string previousScene_;
};

bool Loop::Open() {
    SdlInput::SetHints();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Keys the page needs (reload, developer tools) stay with the browser.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "snipsnack: no canvas to draw on (%s)\n", SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    canvasW_ = std::max(90, static_cast<int>(cssW));
    canvasH_ = std::max(160, static_cast<int>(cssH));
    // High-DPI: SDL sizes the canvas backing store by the device pixel ratio.
    window_ = SDL_CreateWindow("Snip & Snack", 0, 0, canvasW_, canvasH_, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        std::fprintf(stderr, "snipsnack: no canvas to draw on (%s)\n", SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
        std::fprintf(stderr, "snipsnack: the canvas has no renderer (%s)\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    Log::Info(std::string("Drawing with the ") + info.name + " renderer");
    // No threads in this build: art and labels asked for ahead are made a little each
    // frame (what is drawn before its turn is made at once).
    drawer_ = std::make_unique<SceneDrawer>(renderer_, std::make_unique<TextureCache>(renderer_, Paths::content + "/art", 0),
                                            false);
    // The sound device opens now but stays silent until the page resumes it on the
    // first touch (browsers refuse sound before one).
    auto mixer = std::make_unique<MixerAudioBackend>(Paths::content + "/sounds");
    mixer_ = mixer.get();
    Audio::SetBackend(std::move(mixer));
    app_.openUrl = [](const std::string& url) {
        OpenLinkInTab(url.c_str());
        return true;
    };
    app_.drawHook = [this] { drawer_->Draw(app_.scene()); };
    // The game's run events as console lines, for the page's tests and for players' reports.
    RunEvents::stream().Add([this](const std::string& name, const nlohmann::json& fields) {
        if (opt_.input) opt_.input->Happened(ScriptCue::Kind::Event, name, Time::frameCount);
        nlohmann::json line = fields;
        line["event"] = name;
        std::printf("snipsnack event %s\n", line.dump().c_str());
    });
    app_.sceneLoaded.Add([this](const std::string& name, int index) {
        if (frame_ > 0) {
            nlohmann::json labels{{"event", "scene_labels"},
                                  {"scene", previousScene_},
                                  {"laterAtDrawMsMax", laterAtDrawMsMax_},
                                  {"laterAtDrawMs", laterAtDrawMs_},
                                  {"laterAheadMs", laterAheadMs_}};
            std::printf("snipsnack event %s\n", labels.dump().c_str());
        }
        previousScene_ = name;
        laterAtDrawMsMax_ = laterAtDrawMs_ = laterAheadMs_ = 0;
        stepMs_.clear();
        sceneJustLoaded_ = true;
        // Every label of the new scene, hidden panels included: those not drawn at once
        // are made over the next frames instead of in the frame that shows them.
        drawer_->PrefetchLabels(app_.scene());
        if (opt_.input) opt_.input->Happened(ScriptCue::Kind::Scene, name, Time::frameCount);
        nlohmann::json line{{"event", "scene_loaded"}, {"scene", name}, {"index", index}};
        std::printf("snipsnack event %s\n", line.dump().c_str());
    });
    Layout();
    return true;
}

void Loop::Layout() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    PixelRect game = Letterbox::Fit(dw, dh);
    Camera::SetScreen(game, static_cast<float>(dw), static_cast<float>(dh));
    input_.SetScreen(PointScale::Of(ww, wh, dw, dh), dw, dh);
}

// The page lays the canvas out (full screen, rotated phones, the address bar coming
// and going); the window follows its size.
void Loop::FollowCanvasSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    int w = std::max(90, static_cast<int>(cssW)), h = std::max(160, static_cast<int>(cssH));
    if (w == canvasW_ && h == canvasH_) return;
    canvasW_ = w;
    canvasH_ = h;
    SDL_SetWindowSize(window_, w, h);
    Layout();
}

void Loop::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    app_.SetPaused(paused);
    if (mixer_) mixer_->SetAppPaused(paused);
}

void Loop::HandleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: Layout(); break;
        // The page hidden (another tab, the phone locked): paused like a minimised window.
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            SetPaused(true);
            break;
        case SDL_WINDOWEVENT_SHOWN:
            hidden_ = false;
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: SetPaused(true); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!hidden_) SetPaused(false);
            break;
        default: break;
    }
}

void Loop::SyncSaveIfChanged() {
    std::int64_t changes = PlayerPrefs::store().diskChanges();
    if (changes == syncedChanges_) return;
    syncedChanges_ = changes;
    SyncSavedData();
}

// The first touch is the pointer: it also acts as the left mouse button, as a
// browser's compatibility mouse events would (the rope cutter reads the mouse; the
// interface reads the first touch before the mouse, so nothing is pressed twice).
void Loop::MirrorFirstTouch(InputState& next) {
    if (next.touches.empty()) {
        if (touchIsMouse_) {
            next.mouseUp[0] = true;
            next.mouseHeld[0] = false;
            touchIsMouse_ = false;
        }
        return;
    }
    const Touch& t = next.touches.front();
    const bool lifted = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (!touchIsMouse_ && (t.phase != TouchPhase::Began || next.mouseHeld[0])) return;
    next.mousePosition = t.position;
    if (!touchIsMouse_) {
        next.mouseDown[0] = true;
        touchIsMouse_ = true;
    }
    next.mouseHeld[0] = !lifted;
    if (lifted) {
        next.mouseUp[0] = true;
        touchIsMouse_ = false;
    }
}

// Every 120 frames a console line with the frame's script time (the step and the
// drawing calls, not the browser's own drawing): the figure the browser test reads.
void Loop::ReportStepTime(double ms) {
    stepMs_.push_back(ms);
    if (stepMs_.size() < 120) return;
    std::vector<double> sorted = stepMs_;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : sorted) sum += v;
    nlohmann::json line{{"event", "frame_figures"},
                        {"scene", app_.scene().name()},
                        {"frames", sorted.size()},
                        {"scriptMsMean", sum / static_cast<double>(sorted.size())},
                        {"scriptMsP95", sorted[sorted.size() * 95 / 100]},
                        {"scriptMsMax", sorted.back()}};
    std::printf("snipsnack event %s\n", line.dump().c_str());
    stepMs_.clear();
}

void Loop::Frame() {
    const double now = emscripten_get_now();
    FollowCanvasSize();
    InputState& next = app_.nextInput();
    input_.BeginFrame(next);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT) {
            HandleWindowEvent(e.window);
            continue;
        }
        input_.Handle(e, next);
    }
    MirrorFirstTouch(next);
    if (opt_.input) opt_.input->Apply(next, Time::frameCount + 1);
    // A frame after a long gap (a background tab) counts as 0.1 s, as on the desktop.
    float dt = frame_ == 0 ? 1.0f / 60.0f : static_cast<float>((now - last_) / 1000.0);
    dt = std::clamp(dt, 0.0f, 0.1f);
    last_ = now;
    const bool sceneStart = std::exchange(sceneJustLoaded_, false);
    const long labelsBefore = drawer_->texts().rasterised();
    const double atDrawBefore = drawer_->texts().atDrawMs(), aheadBefore = drawer_->texts().aheadMs();
    const int artBefore = drawer_->textures().madeOnDemand();
    app_.RunFrame(dt);
    SDL_RenderPresent(renderer_);
    ReportStepTime(emscripten_get_now() - now);
    // A new scene's first frame: its script time and what making labels and art took of it.
    if (sceneStart) {
        nlohmann::json line{{"event", "scene_first_frame"},
                            {"scene", app_.scene().name()},
                            {"scriptMs", emscripten_get_now() - now},
                            {"labelsMade", drawer_->texts().rasterised() - labelsBefore},
                            {"labelMs", drawer_->texts().atDrawMs() - atDrawBefore},
                            {"labelAheadMs", drawer_->texts().aheadMs() - aheadBefore},
                            {"artMadeOnDemand", drawer_->textures().madeOnDemand() - artBefore},
                            {"updateMs", app_.lastFrameTiming().updateMs()},
                            {"physicsMs", app_.lastFrameTiming().physicsMs},
                            {"drawMs", app_.lastFrameTiming().drawMs}};
        std::printf("snipsnack event %s\n", line.dump().c_str());
    } else {
        const double atDraw = drawer_->texts().atDrawMs() - atDrawBefore;
        laterAtDrawMsMax_ = std::max(laterAtDrawMsMax_, atDraw);
        laterAtDrawMs_ += atDraw;
        laterAheadMs_ += drawer_->texts().aheadMs() - aheadBefore;
    }
    if (frame_ == 0) {
        const double ms = Time::realtimeSinceStartup() * 1000.0;
        Log::Info("First frame drawn " + std::to_string(static_cast<int>(ms)) + " ms after start");
        FirstFrameShown(ms);
    }
    ++frame_;
    SyncSaveIfChanged();
    // A page cannot close itself: quitting shows the home scene again instead.
    if (app_.quitRequested()) Log::Info("Quit asked for: a page stays open");
}

// Every picture of the game is asked for ahead, the first scene's own first: the
// drawer rasterises them over the first frames, so that no scene's first frame has to.
void Loop::PrefetchArt(const std::string& firstScene) {
    std::vector<std::string> first;
    if (app_.sceneList() && app_.sceneList()->IndexOf(firstScene)) {
        std::ifstream in(app_.sceneList()->FileOf(firstScene));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        first = SceneDrawer::SpritesNamedIn(text);
    }
    int dw = 0, dh = 0;
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    drawer_->PrefetchArt(Letterbox::Fit(dw, dh).height, first);
}

int Loop::Start() {
    if (!Open()) return 3;
    if (opt_.seed) Random::Seed(*opt_.seed);
    std::string first = opt_.scene;
    if (first.empty() && app_.sceneList()) first = app_.sceneList()->NameOf(0).value_or("");
    PrefetchArt(first);
    if (first.empty() || !app_.LoadSceneNow(first)) {
        if (first.empty()) Log::Error("No scene to load: the scene list is empty");
        return 2;
    }
    syncedChanges_ = PlayerPrefs::store().diskChanges();
    // 0 frames per second: the browser's animation frame paces the loop. The last
    // argument keeps main's stack as it is: this call never returns.
    emscripten_set_main_loop_arg(&Loop::FrameThunk, this, 0, 1);
    return 0;
}

}  // namespace

int WebLoop::Run(Application& app, const WindowOptions& options) {
    // Lives as long as the page: the browser calls its frames after main has gone.
    auto* loop = new Loop(app, options);
    return loop->Start();
}

}  // namespace snip
