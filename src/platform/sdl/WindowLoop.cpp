#include "platform/sdl/WindowLoop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/FrameTimeLog.h"
#include "engine/app/Paths.h"
#include "engine/app/RunEvents.h"
#include "engine/app/SceneList.h"
#include "engine/app/UrlOpener.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Json.h"
#include "engine/data/SceneLoader.h"
#include "platform/sdl/DesktopServices.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/MixerAudioBackend.h"
#include "platform/sdl/SceneDrawer.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/TextureCache.h"

namespace snip {
namespace {
using nlohmann::json;

constexpr int kDefaultW = 720, kDefaultH = 1280;  // points; portrait 9:16

// The window's size and fullscreen state, kept between runs in the saved-data folder.
struct WindowState {
    int width = 0, height = 0;
    bool fullscreen = false;

    static std::string File() { return Paths::saveDir + "/window.json"; }
    static WindowState Load() {
        WindowState s;
        std::ifstream in(File());
        if (!in) return s;
        json j = json::parse(in, nullptr, false);
        if (!j.is_object()) return s;
        s.width = std::clamp(j.value("width", 0), 0, 16384);
        s.height = std::clamp(j.value("height", 0), 0, 16384);
        s.fullscreen = j.value("fullscreen", false);
        return s;
    }
    void Save() const {
        std::ofstream out(File());
        if (out) out << json{{"width", width}, {"height", height}, {"fullscreen", fullscreen}}.dump() << "\n";
    }
};

// A portrait window that fits the display: 9:16 at most 85% of its usable height.
void DefaultSize(int& w, int& h) {
    w = kDefaultW;
    h = kDefaultH;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        h = std::min(h, usable.h * 85 / 100);
        w = h * 9 / 16;
    }
}

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::vector<std::string> SortingLayersFromSettings() {
    std::ifstream in(Paths::content + "/settings.json");
    if (!in) return {};
    json j = json::parse(in, nullptr, false);
    std::vector<std::string> out;
    if (j.is_object() && j.contains("sortingLayers") && j["sortingLayers"].is_array())
        for (auto& v : j["sortingLayers"])
            if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

SDL_Renderer* MakeRenderer(SDL_Window* window, bool vsync) {
    // Vsync where the display offers it; the dummy and offscreen drivers cannot, so
    // fall back to plain acceleration, then to the software renderer.
    SDL_Renderer* r = nullptr;
    if (vsync) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return r;
}

bool SavePng(SDL_Renderer* renderer, const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

struct BenchFigures {
    std::vector<double> drawMs, frameMs;
    std::vector<int> drawCalls, triangles;
    double firstFrame = 0;
};

double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

class Loop {
public:
    Loop(Application& app, const WindowOptions& o) : app_(app), opt_(o), script_(o.input) {}
    ~Loop() { Close(); }
    int Run();

private:
    bool Open();
    void Close();
    void Layout();
    void HandleWindowEvent(const SDL_WindowEvent& e);
    void ToggleFullscreen();
    void SetPaused(bool paused);
    void CapFrameRate(Uint64 frameStart);
    void PrefetchTemplateLabels();
    std::vector<std::string> FirstSceneSprites() const;

    Application& app_;
    const WindowOptions& opt_;
    std::optional<InputScript> script_;  // the script's own copy: its `after` lines are met as the run goes
    bool hidden_ = false;  // screenshot or bench: a hidden window, fixed frame times
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    std::unique_ptr<SceneDrawer> drawer_;
    MixerAudioBackend* mixer_ = nullptr;  // owned by Audio
    std::unique_ptr<MixerAudioBackend> audio_;  // while its device opens on audioOpener_
    std::thread audioOpener_;
    SdlInput input_;
    WindowState state_;
    bool paused_ = false;
    bool minimised_ = false;
    bool sdlStarted_ = false;
    std::string firstScene_;
    // The templates the scene's objects hold, whose labels are still to be asked for.
    bool collectTemplates_ = false;
    std::deque<PrefabRef> templates_;
    std::set<const Prefab*> seenTemplates_;
    Uint64 frameStart_ = 0;
};

bool Loop::Open() {
    hidden_ = !opt_.screenshot.empty() || opt_.benchFrames > 0;
    bool noDisplay = !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    if (noDisplay && !hidden_) {
        std::fprintf(stderr, "snipsnack: no display to open the window on; run with --headless instead\n");
        return false;
    }
    // A screenshot needs no screen: without a display, draw offscreen.
    if (noDisplay) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!hidden_) DesktopServices::StartLogFile(Paths::saveDir + "/snipsnack.log", opt_.earlierLog);
    SdlInput::SetHints();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "snipsnack: no display to open the window on (%s); run with --headless instead\n",
                     SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    // SDL falls back on its invisible drivers when nothing else starts: a window there
    // would run unseen, so only screenshots, the bench or an explicit choice may use them.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!hidden_ && !std::getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
        std::fprintf(stderr, "snipsnack: no display to open the window on; run with --headless instead\n");
        return false;
    }
    IMG_Init(IMG_INIT_PNG);

    int w = opt_.width, h = opt_.height;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (hidden_) {
        flags |= SDL_WINDOW_HIDDEN;
        if (w <= 0 || h <= 0) w = kDefaultW, h = kDefaultH;
    } else {
        state_ = WindowState::Load();
        if (state_.width >= 90 && state_.height >= 160) {
            w = state_.width;
            h = state_.height;
        } else {
            DefaultSize(w, h);
        }
        state_.width = w;
        state_.height = h;
        if (state_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // The art starts rasterising now, while the window and its renderer open (60 to
    // 130 ms with Mesa), at the size the window is asked for: pixels are points unless
    // the renderer says otherwise below.
    int expectW = w, expectH = h;
    SDL_DisplayMode desktop{};
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) && SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        expectW = desktop.w, expectH = desktop.h;
    // The sound device opens on a thread of its own meanwhile (it can take 100 ms).
    if (!hidden_) {
        audio_ = std::make_unique<MixerAudioBackend>(Paths::content + "/sounds", MixerAudioBackend::OpenLater{});
        audioOpener_ = std::thread([audio = audio_.get()] { audio->OpenDevice(); });
    }
    auto textures = std::make_unique<TextureCache>(nullptr, Paths::content + "/art");
    if (opt_.textureBudget > 0) textures->SetBudget(opt_.textureBudget);
    float expectedHeight = Letterbox::Fit(expectW, expectH).height;
    SceneDrawer::PrefetchArt(*textures, expectedHeight, FirstSceneSprites());
    window_ = SDL_CreateWindow("Snip & Snack", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        std::fprintf(stderr, "snipsnack: no display to open the window on (%s); run with --headless instead\n",
                     SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 90, 160);
    renderer_ = MakeRenderer(window_, !hidden_);
    if (!renderer_) {
        std::fprintf(stderr, "snipsnack: the window has no renderer (%s)\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    Log::Info(std::string("Drawing with the ") + info.name + " renderer" + (vsync_ ? " (vsync)" : ""));

    drawer_ = std::make_unique<SceneDrawer>(renderer_, std::move(textures));
    drawer_->SetSortingLayers(SortingLayersFromSettings());
    int dw = 0, dh = 0;
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    float gameHeight = Letterbox::Fit(dw, dh).height;
    if (std::abs(gameHeight - expectedHeight) > std::max(2.0f, expectedHeight / 100)) {
        // A high-density display (or a window manager's own size): what is not begun yet goes at the real size.
        drawer_->textures().DropQueued();
        drawer_->PrefetchArt(gameHeight, FirstSceneSprites());
    }
    if (hidden_) {
        Audio::SetBackend(std::make_unique<HeadlessAudioBackend>());
    } else {
        audioOpener_.join();
        audio_->FinishOpen();
        mixer_ = audio_.get();
        Audio::SetBackend(std::move(audio_));
        app_.openUrl = OpenUrlWithDesktop;
    }
    app_.drawHook = [this] {
        drawer_->Draw(app_.scene());
        PrefetchTemplateLabels();
    };
    // A new scene's labels are rendered by the text cache's worker while the scene starts;
    // those of the templates it names (dialogs) follow over the next frames.
    app_.sceneLoaded.Add(
        [this](const std::string& name, int) {
            drawer_->PrefetchLabels(app_.scene());
            templates_.clear();
            seenTemplates_.clear();
            collectTemplates_ = true;
            if (script_) script_->Happened(ScriptCue::Kind::Scene, name, Time::frameCount);
        },
        this);
    if (script_)
        RunEvents::stream().Add(
            [this](const std::string& name, const nlohmann::json&) {
                script_->Happened(ScriptCue::Kind::Event, name, Time::frameCount);
            },
            this);
    Layout();
    return true;
}

// Every picture of the game is rasterised by the texture cache's workers while the
// window and the sound device open and the first scenes show: the first scene's own
// first (the sprites its file names).
std::vector<std::string> Loop::FirstSceneSprites() const {
    if (!app_.sceneList() || !app_.sceneList()->IndexOf(firstScene_)) return {};
    std::ifstream in(app_.sceneList()->FileOf(firstScene_));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return SceneDrawer::SpritesNamedIn(text);
}

void Loop::Close() {
    if (audioOpener_.joinable()) audioOpener_.join();  // Open gave up before the device was taken up
    audio_.reset();
    app_.drawHook = nullptr;
    app_.sceneLoaded.RemoveKey(this);
    RunEvents::stream().RemoveKey(this);
    app_.openUrl = nullptr;
    if (mixer_) {
        mixer_ = nullptr;
        Audio::SetBackend(nullptr);  // closes the device before SDL goes
    }
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    Camera::ResetScreen();
    if (sdlStarted_) {
        IMG_Quit();
        SDL_Quit();
        sdlStarted_ = false;
    }
    DesktopServices::StopLogFile();
}

void Loop::Layout() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);  // pixels, the real size on high-DPI screens
    SDL_GetWindowSize(window_, &ww, &wh);            // points, the mouse's units
    PixelRect game = Letterbox::Fit(dw, dh);
    Camera::SetScreen(game, static_cast<float>(dw), static_cast<float>(dh));
    input_.SetScreen(PointScale::Of(ww, wh, dw, dh), dw, dh);
}

// After drawing, in a frame with room left, one step: list the templates the scene's
// objects hold (dialogs, pieces), or lay out one template's copy and ask for its labels
// (about a millisecond for a dialog; the rendering is the worker's).
void Loop::PrefetchTemplateLabels() {
    constexpr double kRoomMs = 8.0;
    if (!collectTemplates_ && templates_.empty()) return;
    double spentMs = static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) * 1000.0 /
                     static_cast<double>(SDL_GetPerformanceFrequency());
    if (spentMs > kRoomMs) return;
    auto add = [this](std::vector<PrefabRef> found) {
        for (PrefabRef& t : found)
            if (seenTemplates_.insert(t.get()).second) templates_.push_back(std::move(t));
    };
    if (collectTemplates_) {
        collectTemplates_ = false;
        add(SceneLoader::TemplatesHeldBy(app_.scene().roots()));
        return;
    }
    PrefabRef next = std::move(templates_.front());
    templates_.pop_front();
    add(drawer_->PrefetchTemplateLabels(*next));
}

void Loop::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    app_.SetPaused(paused);
    if (mixer_) mixer_->SetAppPaused(paused);
}

void Loop::ToggleFullscreen() {
    state_.fullscreen = !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowFullscreen(window_, state_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    Layout();
}

void Loop::HandleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Layout();
            if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) SDL_GetWindowSize(window_, &state_.width, &state_.height);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            SetPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            SetPaused(!(SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS));
            Layout();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: SetPaused(true); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!minimised_) SetPaused(false);
            break;
        default: break;
    }
}

void Loop::CapFrameRate(Uint64 frameStart) {
    int target = app_.targetFrameRate > 0 ? app_.targetFrameRate : 60;
    SDL_DisplayMode mode{};
    int refresh = SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
    // With vsync at the target rate the display paces the loop; otherwise wait here.
    if (vsync_ && refresh > 0 && refresh <= target + 5) return;
    double frame = 1.0 / target;
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
    if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000.0));
}

int Loop::Run() {
    FrameTimeLog frameTimes;
    if (!opt_.frameTimes.empty() && !frameTimes.Open(opt_.frameTimes)) {
        std::fprintf(stderr, "snipsnack: cannot write the frame times to %s\n", opt_.frameTimes.c_str());
        return 1;
    }
    std::string first = opt_.scene;
    if (first.empty() && app_.sceneList()) first = app_.sceneList()->NameOf(0).value_or("");
    firstScene_ = first;
    if (!Open()) return 3;
    if (opt_.seed) Random::Seed(*opt_.seed);
    if (first.empty() || !app_.LoadSceneNow(first)) {
        if (first.empty()) Log::Error("No scene to load: the scene list is empty");
        return 2;
    }

    int frames = hidden_ ? (opt_.benchFrames > 0 ? opt_.benchFrames : std::max(1, opt_.frames)) : opt_.frames;
    BenchFigures bench;
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    bool quit = false;
    if (opt_.benchFrames > 0) {
        app_.drawHook = [this, &bench] {
            double drawStart = ThreadCpuSeconds();
            drawer_->Draw(app_.scene());
            bench.drawMs.push_back((ThreadCpuSeconds() - drawStart) * 1000.0);
        };
    }
    for (int frame = 0; !quit && (frames < 0 || frame < frames); ++frame) {
        Uint64 start = SDL_GetPerformanceCounter();
        frameStart_ = start;
        InputState& next = app_.nextInput();
        input_.BeginFrame(next);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_WINDOWEVENT) {
                HandleWindowEvent(e.window);
                continue;
            }
            if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                (e.key.keysym.sym == SDLK_F11 ||
                 ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))))
                ToggleFullscreen();
            input_.Handle(e, next);
        }
        if (minimised_ && !hidden_) {
            // Nothing to show: wait for the window to come back instead of spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            --frame;
            continue;
        }
        if (next.quitRequested) quit = true;
        if (script_) script_->Apply(next, Time::frameCount + 1);

        float dt = 1.0f / 60.0f;
        if (!hidden_) {
            dt = static_cast<float>(static_cast<double>(start - last) / static_cast<double>(freq));
            dt = std::clamp(dt, 0.0f, 0.1f);
        }
        last = start;
        double cpu0 = ThreadCpuSeconds();
        app_.RunFrame(dt);
        if (opt_.benchFrames > 0) {
            bench.frameMs.push_back((ThreadCpuSeconds() - cpu0) * 1000.0);
            bench.drawCalls.push_back(drawer_->stats().drawCalls);
            bench.triangles.push_back(drawer_->stats().triangles);
        }
        bool lastFrame = frames >= 0 && frame + 1 == frames;
        if (lastFrame && !opt_.screenshot.empty()) {
            if (!SavePng(renderer_, opt_.screenshot)) {
                std::fprintf(stderr, "snipsnack: could not write %s (%s)\n", opt_.screenshot.c_str(), SDL_GetError());
                return 1;
            }
        }
        Uint64 presentStart = SDL_GetPerformanceCounter();
        SDL_RenderPresent(renderer_);
        // Without vsync the present is drawing work (the copy to the screen); with it, mostly waiting.
        double presentMs = vsync_ ? 0.0 : static_cast<double>(SDL_GetPerformanceCounter() - presentStart) * 1000.0 / static_cast<double>(freq);
        frameTimes.Record(Time::frameCount, app_.lastFrameTiming(), presentMs);
        if (frame == 0) {
            bench.firstFrame = Time::realtimeSinceStartup();
            Log::Info("First frame drawn " + std::to_string(static_cast<int>(bench.firstFrame * 1000)) + " ms after start");
        }
        if (app_.quitRequested()) quit = true;
        if (!hidden_) CapFrameRate(start);
    }
    if (!hidden_) state_.Save();
    if (opt_.benchFrames > 0) {
        auto meanInt = [](const std::vector<int>& v) {
            double s = 0;
            for (int x : v) s += x;
            return v.empty() ? 0.0 : s / static_cast<double>(v.size());
        };
        int dw = 0, dh = 0;
        SDL_GetRendererOutputSize(renderer_, &dw, &dh);
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        nlohmann::ordered_json j;
        j["event"] = "bench";
        j["scene"] = app_.scene().name();
        j["frames"] = static_cast<int>(bench.drawMs.size());
        j["pixels"] = {dw, dh};
        j["renderer"] = info.name;
        // The first frame rasterises the art and the labels; the rest is the steady cost.
        std::vector<double> steady(bench.drawMs.begin() + (bench.drawMs.size() > 1 ? 1 : 0), bench.drawMs.end());
        j["drawCpuMsFirst"] = bench.drawMs.empty() ? 0 : bench.drawMs.front();
        j["drawCpuMsMean"] = Mean(steady);
        j["drawCpuMsP95"] = Percentile(steady, 0.95);
        j["drawCpuMsMax"] = steady.empty() ? 0 : *std::max_element(steady.begin(), steady.end());
        j["frameCpuMsMean"] = Mean(bench.frameMs);
        j["drawCallsMean"] = meanInt(bench.drawCalls);
        j["drawCallsMax"] = bench.drawCalls.empty() ? 0 : *std::max_element(bench.drawCalls.begin(), bench.drawCalls.end());
        j["trianglesMean"] = meanInt(bench.triangles);
        j["firstFrameSeconds"] = bench.firstFrame;
        j["textsRasterised"] = drawer_->texts().rasterised();
        std::printf("%s\n", j.dump().c_str());
    }
    return 0;
}
}  // namespace

int WindowLoop::Run(Application& app, const WindowOptions& options) {
    Loop loop(app, options);
    return loop.Run();
}

}  // namespace snip
