// The snipsnack program: the game in a window, or headless for tests and tools.
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/app/Application.h"
#include "engine/app/EngineSetup.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/app/Paths.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/Helper.h"
#include "game/GameSetup.h"
#include "game/LevelRun.h"
#include "game/LevelWatch.h"
#include "play/HomeController.h"
#include "platform/sdl/WindowLoop.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebLoop.h"
#endif

namespace {

const char* kUsage =
    "usage: snipsnack [options]\n"
    "  (no options)            play the game in a window\n"
    "  --headless              run without a window or sound device, printing JSON events\n"
    "  --frames N              frames to run (headless: default 300; screenshot: default 120;\n"
    "                          window: until the player quits)\n"
    "  --screenshot FILE.png   run in a hidden window and write the last frame as a PNG\n"
    "  --size WxH              window size in points for --screenshot and --bench-frames (default 720x1280)\n"
    "  --bench-frames N        draw N frames in a hidden window and print the drawing figures as JSON\n"
    "  --scene NAME            scene to start in (default: the first in the scene list)\n"
    "  --level N               play level N (starts in the \"Level\" scene)\n"
    "  --mode normal|time      the mode for --level (default normal)\n"
    "  --watch                 with --level: start the level again whenever its file changes\n"
    "  --input SCRIPT          play an input script (see docs/input-scripts.md)\n"
    "  --seed S                seed the random numbers\n"
    "  --frame-times FILE      write one line per frame: frame, scene, ms of update, physics,\n"
    "                          drawing and total (headless and in a window); headless runs also\n"
    "                          put the frames' median and longest wall time in the summary\n"
    "  --data-dir DIR          where saved data lives\n"
    "  --content DIR           the game's data folder (scenes, templates, art)\n"
    "  --settings FILE         deployment settings instead of data/settings.json (also SNIPSNACK_SETTINGS)\n"
    "  --server URL            the leaderboard and configuration server (sets /online/rootUrl,\n"
    "                          and the http leaderboard client at /leaderboard/serverUrl)\n"
    "  --verbose               information lines on the terminal too (else warnings and errors only)\n"
    "  --help                  this text\n";

struct Args {
    bool headless = false;
    bool framesGiven = false;
    snip::HeadlessOptions run;
    std::string inputPath;
    std::string screenshot;
    int benchFrames = 0;
    int width = 0, height = 0;
    int level = 0;
    std::string mode = "normal";
    bool watch = false;
    std::string server;
};

bool ParseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t a = 0, b = 0;
        w = std::stoi(s.substr(0, x), &a);
        h = std::stoi(s.substr(x + 1), &b);
        return a == x && b == s.size() - x - 1 && w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
    } catch (const std::exception&) {
        return false;
    }
}

// A whole decimal number from `lo` to `hi`, nothing else in the word: a value beyond
// the range is refused rather than wrapped (2147483648 frames is not 0 frames).
bool ParseInt(const std::string& s, long long& out, long long lo, long long hi) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && !s.empty() && out >= lo && out <= hi;
}

int Fail(const std::string& msg) {
    std::fprintf(stderr, "snipsnack: %s\n%s", msg.c_str(), kUsage);
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // glibc gives threads that allocate at once heaps of their own, up to 8 per core,
    // and memory freed in one is not reused by another: the art workers' surfaces,
    // freed after their upload, stayed resident beside the textures made from them
    // (peak 2-4 MB higher in a small window, 6-16 MB at 1080 x 1920). Two heaps do not
    // slow the workers or the frames measurably.
    mallopt(M_ARENA_MAX, 2);
#endif
    Args a;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& k = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (k == "--help" || k == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (k == "--headless") {
            a.headless = true;
        } else if (k == "--verbose") {
            snip::Log::SetStderrLevel(snip::LogLevel::Info);
        } else if (k == "--frames") {
            if (!value(v) || !ParseInt(v, n, 0, INT_MAX))
                return Fail("--frames needs a number of frames from 0 to " + std::to_string(INT_MAX));
            a.run.frames = static_cast<int>(n);
            a.framesGiven = true;
        } else if (k == "--screenshot") {
            if (!value(a.screenshot)) return Fail("--screenshot needs a PNG file name");
        } else if (k == "--size") {
            if (!value(v) || !ParseSize(v, a.width, a.height)) return Fail("--size needs WIDTHxHEIGHT, e.g. 720x1280");
        } else if (k == "--bench-frames") {
            if (!value(v) || !ParseInt(v, n, 1, INT_MAX))
                return Fail("--bench-frames needs a number of frames from 1 to " + std::to_string(INT_MAX));
            a.benchFrames = static_cast<int>(n);
        } else if (k == "--scene") {
            if (!value(a.run.scene)) return Fail("--scene needs a scene name");
        } else if (k == "--level") {
            if (!value(v) || !ParseInt(v, n, 1, snip::LevelRun::kMaxLevel))
                return Fail("--level needs a level number from 1 to " + std::to_string(snip::LevelRun::kMaxLevel));
            a.level = static_cast<int>(n);
        } else if (k == "--mode") {
            if (!value(a.mode) || !snip::LevelRun::ParseMode(a.mode)) return Fail("--mode needs normal or time");
        } else if (k == "--watch") {
            a.watch = true;
        } else if (k == "--input") {
            if (!value(a.inputPath)) return Fail("--input needs a script file");
        } else if (k == "--seed") {
            if (!value(v) || !ParseInt(v, n, 0, UINT32_MAX)) return Fail("--seed needs a number from 0 to 4294967295");
            a.run.seed = static_cast<uint32_t>(n);
        } else if (k == "--frame-times") {
            if (!value(a.run.frameTimes)) return Fail("--frame-times needs a file");
        } else if (k == "--data-dir") {
            if (!value(snip::Paths::saveDir)) return Fail("--data-dir needs a folder");
        } else if (k == "--settings") {
            if (!value(v)) return Fail("--settings needs a file");
            setenv("SNIPSNACK_SETTINGS", v.c_str(), 1);  // read where the settings are first needed
        } else if (k == "--server") {
            if (!value(a.server)) return Fail("--server needs an address, e.g. http://127.0.0.1:8080/");
        } else if (k == "--content") {
            if (!value(snip::Paths::content)) return Fail("--content needs a folder");
        } else {
            return Fail("unknown option " + k);
        }
    }

    if (a.watch && a.level == 0) return Fail("--watch needs --level N");

    snip::Paths::FindContent(argv[0]);
    // Bad input stops here, before anything runs or is stored.
    if (std::string bad = snip::CheckGameSettings(); !bad.empty()) {
        std::fprintf(stderr, "snipsnack: %s\n", bad.c_str());
        return 64;
    }
    if (!a.server.empty()) {
        if (std::string bad = snip::UseServerSettings(a.server); !bad.empty()) return Fail(bad);
    }
    if (a.level > 0 && !snip::LevelRun::Exists(a.level)) {
        std::fprintf(stderr, "snipsnack: --level %d: the game has no level %d (%s)\n", a.level, a.level,
                     snip::LevelRun::LevelFile(a.level).c_str());
        return 64;
    }
    if (!a.inputPath.empty()) {
        try {
            a.run.input = snip::InputScript::Load(a.inputPath);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "snipsnack: %s\n", e.what());
            return 64;
        }
    }
    snip::Paths::PrepareSaveDir();
    if (a.headless) snip::Log::SetStderr(false);

    // What start-up logs (a damaged save file moved aside) reaches every backend: the
    // headless output and its error count, and the window's log file.
    auto startupLog = std::make_unique<snip::LogCapture>();
    // The saved data: refused when another copy of the game uses the same folder.
    auto opened = snip::PlayerPrefs::Open(snip::Paths::saveDir);
    if (!opened.ok()) {
        std::fprintf(stderr, "snipsnack: %s\n", opened.message.c_str());
        return 4;
    }
    struct CloseStore {
        ~CloseStore() { snip::PlayerPrefs::Close(); }  // saves
    } closeStore;

    snip::RegisterEngineTypes();
    snip::RegisterGameTypes();
    snip::Application app;
    snip::InstallEngineSystems(app);
    if (!snip::LoadContent(app, snip::Paths::content)) {
        if (!a.headless) return 2;
    }
    snip::ApplyGameSettings();
    // The keys the first scene reads go first (a --level run starts in "Level").
    snip::InstallGameSystems(app, a.level > 0 && a.run.scene.empty() ? "Level" : a.run.scene, a.level);
    struct StopKeyWorker {
        ~StopKeyWorker() { snip::Helper::StopPrefetch(); }
    } stopKeyWorker;

    if (a.watch) snip::LevelWatch::Install(app);
    auto mode = *snip::LevelRun::ParseMode(a.mode);
    // Straight into a level: the home screen's first-run choices still apply.
    if (a.level > 0) snip::HomeController::ApplyFirstRun();
    if (a.level == 0) snip::LevelRun::InstallMode(a.run, mode);  // --mode with --scene: as the home screen's buttons
    std::vector<snip::LogCapture::Line> earlierLog = startupLog->lines();
    startupLog.reset();
    if (a.headless) {
        a.run.earlierLog = std::move(earlierLog);
        if (a.level > 0) snip::LevelRun::Install(a.run, a.level, mode);
        return snip::HeadlessRunner::Run(app, a.run, std::cout);
    }
    if (a.level > 0) {
        snip::LevelRun::SelectLevel(a.level, mode);
        if (a.run.scene.empty()) a.run.scene = "Level";
    }

    snip::WindowOptions w;
    w.scene = a.run.scene;
    w.input = std::move(a.run.input);
    w.seed = a.run.seed;
    w.screenshot = a.screenshot;
    w.benchFrames = a.benchFrames;
    w.width = a.width;
    w.height = a.height;
    w.earlierLog = std::move(earlierLog);
    w.frameTimes = a.run.frameTimes;
    w.textureBudget = snip::TextureBudgetSetting();
    w.frames = a.framesGiven ? a.run.frames : (a.screenshot.empty() ? -1 : 120);
#ifdef __EMSCRIPTEN__
    // The browser calls the frames from here on; main's stack (the app) is kept.
    return snip::WebLoop::Run(app, w);
#else
    return snip::WindowLoop::Run(app, w);
#endif
}
